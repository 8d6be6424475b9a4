// tools/music.h - the game's two looping music tracks and their MP3 form
//
// Purpose: music/main.mp3 (the calm menu theme) and music/run.mp3 (the
// livelier play theme) are composed here as data (a chord progression, bass,
// pad, arpeggio, melody and, for the play theme, drums) and rendered with the
// synthesizer (synth.h) into one stereo loop each.
// Loop-clean by construction: a loop is a whole number of bars, and every
// note is mixed with wrap-around, so whatever rings past the last bar is heard
// over the first one; nothing is faded and there is no gap. The MP3 carries a
// LAME/Info tag whose encoder delay and padding let a gapless decoder give
// back exactly the loop's frames; the encoder is primed with the loop's own
// end and run on past the end into its start, so the seam is coded as music,
// not against silence.
// Dependencies: synth.h, libmp3lame.
//
//   MusicTrack t = music_runTheme();
//   std::string mp3, why;
//   if (!music_encodeMp3(t, mp3, why)) ...
#pragma once

#include <string>  // Required for: std::string

#include "synth.h"  // Required for: SynthBuffer

struct MusicTrack {
    SynthBuffer left, right;  // one loop, same length, -1..1
    double bpm = 120;         // beats per minute
    int bars = 8;             // 4/4 bars in the loop
};

MusicTrack music_mainTheme();  // C major, 96 BPM, 8 bars (20 s): pad, bass, soft arpeggio, bell melody
MusicTrack music_runTheme();   // A minor, 128 BPM, 12 bars (22.5 s): drums, pumping bass, arpeggio, lead
bool music_encodeMp3(const MusicTrack& track, std::string& mp3, std::string& error);  // 44.1 kHz joint stereo 128 kbps CBR with an Info tag; false with a reason when lame fails
