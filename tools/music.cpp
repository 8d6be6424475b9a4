// The two music loops: composed as note lists, rendered with wrap-around so
// the loop is seamless, and encoded to MP3 with a gapless Info tag.

#include "music.h"

#include <lame/lame.h>  // Required for: the MP3 encoder

#include <algorithm>  // Required for: std::copy
#include <cmath>      // Required for: std::cos, std::sin
#include <cstring>    // Required for: std::memcmp (finding the tag)
#include <cstdint>    // Required for: uint8_t, uint16_t
#include <string>     // Required for: std::string
#include <vector>     // Required for: std::vector

namespace {

using W = SynthWave;

// The bass root is stored apart from the pad tones because it is not always their lowest pitch
// class: F has bass 41 (F) under 57, 60, 65 (A, C, F).
struct Chord {
    int bass;      // MIDI root for the bass line
    int tones[3];  // MIDI notes of the pad, low to high
};

// Beats are quarter notes in a four-beat bar. In both tunes the notes of a bar add up to exactly 4
// beats, so just the release tails cross a bar line.
struct Note {
    double beat;  // from the start of its bar
    int midi;
    double beats;  // length
};

// A loop being mixed: both channels, the tempo, and note placement in beats.
struct Mixer {
    MusicTrack track;
    double beatSeconds;

    // The buffers get the exact loop length up front, since place wraps around their end. At 96
    // BPM a beat is 0.625 s, so 8 bars last 20 s; at 128 BPM 12 bars last 22.5 s.
    Mixer(double bpm, int bars) : beatSeconds(60.0 / bpm) {
        track.bpm = bpm;
        track.bars = bars;
        const size_t frames = synth_frames(bars * 4 * beatSeconds);
        track.left.assign(frames, 0.0f);
        track.right.assign(frames, 0.0f);
    }
    // Bars and beats count from 0: bar 1, beat 1.5 at 96 BPM is 5.5 beats, or 3.4375 s.
    double at(int bar, double beat) const { return (bar * 4 + beat) * beatSeconds; }
    // Mixes a rendered sound at `seconds`, panned -1 (left)..1 with equal power; wraps past the loop end.
    void place(const SynthBuffer& sound, double seconds, double gain, double pan = 0) {
        // Maps pan -1..1 to an angle of 0..pi/2. The factor sqrt(2) below makes the centre
        // neutral: pan 0 gives cos = sin = 0.7071, so both channels get gain times 1. Pan 0.6
        // gives about 0.44 left and 1.34 right.
        const double angle = (pan + 1) * 0.7853981633974483;
        synth_mix(track.left, sound, seconds, gain * std::cos(angle) * 1.41421356, true);
        synth_mix(track.right, sound, seconds, gain * std::sin(angle) * 1.41421356, true);
    }
};

// A soft pad chord: two slightly detuned saws per note, one on each side.
void pad(Mixer& m, int bar, const Chord& chord, double gain) {
    // The chord is held for the whole bar, and its 0.6 s release runs into the next one, which
    // blends the changes. The last bar's release wraps into the first bar.
    const double gate = 4 * m.beatSeconds;
    for (int note : chord.tones) {
        // Side is -1 or 1 and sets detune, vibrato rate and pan together. The detune of 0.35 % is
        // about 6 cents each way, so the two voices drift against each other and sound wide.
        for (int side = -1; side <= 1; side += 2) {
            const SynthTone t{.wave = W::Saw,
                              .freq = synth_noteHz(note) * (1 + side * 0.0035),
                              .gate = gate,
                              .vibratoDepth = 0.04,
                              .vibratoRate = 0.5 + 0.1 * side,
                              .env = {.attack = 0.35, .decay = 0.6, .sustain = 0.7, .release = 0.6},
                              .lowpass = 1400,
                              .endLowpass = 900};
            m.place(synth_render(t), m.at(bar, 0), gain, 0.6 * side);
        }
    }
}

// Each note is two layers at the same pitch and time: a main tone, and the given wave under a
// lowpass at 35 % of the gain for colour. The gate is 92 % of the written length, so one beat at
// 96 BPM is held for 0.575 s and repeated notes stay distinct.
void melody(Mixer& m, int bar, const std::vector<Note>& notes, W wave, double gain, int transpose) {
    for (const Note& n : notes) {
        const double f = synth_noteHz(n.midi + transpose);
        const double gate = n.beats * m.beatSeconds * 0.92;
        const SynthAdsr env{.attack = 0.01, .decay = 0.25, .sustain = 0.55, .release = 0.3};
        m.place(synth_render(SynthTone{.freq = f, .gate = gate, .vibratoDepth = 0.1, .vibratoRate = 5.5, .env = env}),
                m.at(bar, n.beat), gain, 0.15);
        m.place(synth_render(SynthTone{
                    .wave = wave, .freq = f, .gate = gate, .vibratoDepth = 0.1, .vibratoRate = 5.5, .env = env, .lowpass = 3000}),
                m.at(bar, n.beat), gain * 0.35, 0.15);
    }
}

// Plucked chord tones, one every `step` beats, cycling up and down the chord an octave above the pad.
void arpeggio(Mixer& m, int bar, const Chord& chord, double step, W wave, double gain) {
    static const int order[] = {0, 1, 2, 1};
    // Adding 0.5 rounds to the nearest count, so a quotient just under a whole number does not
    // lose a step. A step of 0.5 gives 8 notes a bar, 0.25 gives 16.
    const int steps = static_cast<int>(4 / step + 0.5);
    for (int i = 0; i < steps; ++i) {
        // With the square wave, each second group of four jumps another octave. For Am (57, 60,
        // 64) that is 69, 72, 76, 72, then 81, 84, 88, 84. Other waves repeat the first group.
        const int note = chord.tones[order[i % 4]] + 12 + (i % 8 >= 4 && wave == W::Square ? 12 : 0);
        // The 0.02 s gate ends long before the 0.2 s decay does, which gives the pluck; the step
        // length affects spacing but not how long a note rings.
        const SynthTone t{.wave = wave,
                          .freq = synth_noteHz(note),
                          .duty = 0.25,
                          .gate = 0.02,
                          .env = {.attack = 0.003, .decay = 0.2, .sustain = 0, .release = 0.2},
                          .lowpass = 2600};
        m.place(synth_render(t), m.at(bar, i * step), gain, (i % 2 ? 0.35 : -0.35));
    }
}

// Takes an absolute time, so callers convert with Mixer::at first. The triangle carries the pitch
// and a dull saw adds overtones. Holding 85 % of the length separates repeated notes: half a beat
// at 128 BPM is 0.234 s, held for 0.199 s.
void bassNote(Mixer& m, double seconds, int midi, double beats, double gain) {
    const double f = synth_noteHz(midi);
    const double gate = beats * m.beatSeconds * 0.85;
    const SynthAdsr env{.attack = 0.006, .decay = 0.15, .sustain = 0.6, .release = 0.08};
    m.place(synth_render(SynthTone{.wave = W::Triangle, .freq = f, .gate = gate, .env = env}), seconds, gain);
    m.place(synth_render(SynthTone{.wave = W::Saw, .freq = f, .gate = gate, .env = env, .lowpass = 700}), seconds, gain * 0.4);
}

void drums(Mixer& m, int bar) {
    // Each drum is rendered once per call and placed several times. The noise seeds are fixed, so
    // the hits are identical from bar to bar. The kick's fall from 130 to 45 Hz gives it its
    // thump.
    const SynthBuffer kick = synth_render(SynthTone{
        .freq = 130, .endFreq = 45, .slide = 0.12, .gate = 0.18, .env = {.attack = 0.002, .decay = 0.18, .sustain = 0, .release = 0.04}});
    const SynthBuffer snare = synth_render(SynthTone{.wave = W::Noise,
                                                     .gate = 0.12,
                                                     .env = {.attack = 0.002, .decay = 0.12, .sustain = 0, .release = 0.05},
                                                     .lowpass = 6000,
                                                     .highpass = 400,
                                                     .seed = 7});
    const SynthBuffer body = synth_render(SynthTone{
        .freq = 210, .endFreq = 160, .gate = 0.06, .env = {.attack = 0.002, .decay = 0.06, .sustain = 0, .release = 0.02}});
    const SynthBuffer hat = synth_render(SynthTone{
        .wave = W::Noise, .gate = 0.03, .env = {.attack = 0.001, .decay = 0.03, .sustain = 0, .release = 0.015}, .highpass = 7000, .seed = 9});
    // Kicks fall on beats 0 and 2 with an extra one half a beat later, snares on 1 and 3. The hats
    // below run in half beats, louder between the beats than on them.
    for (double beat : {0.0, 2.0, 2.5}) m.place(kick, m.at(bar, beat), 0.9);
    for (double beat : {1.0, 3.0}) {
        m.place(snare, m.at(bar, beat), 0.35);
        m.place(body, m.at(bar, beat), 0.3);
    }
    for (int i = 0; i < 8; ++i) m.place(hat, m.at(bar, 0.5 * i), i % 2 ? 0.22 : 0.12, 0.3);
}

// [SECTION] The LAME/Info tag

uint16_t crc16(const uint8_t* data, size_t size) {  // CRC-16/ARC, as the tag's own check
    // Works from the low bit up with the reflected polynomial 0xA001 and a zero start value;
    // another bit order or start would give a checksum that does not match the tag's.
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b) crc = static_cast<uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

// Adds `lead` to the tag's encoder delay and `trail` to its padding, and
// renews the tag's CRC, so a gapless decoder drops the priming audio.
bool extendTagGaps(std::vector<uint8_t>& tag, int lead, int trail) {
    // The marker's position depends on the frame's header and side information, so it is searched
    // for. If neither name occurs, info stops near the end and the size check below returns false.
    size_t info = 0;
    while (info + 4 <= tag.size() && std::memcmp(&tag[info], "Info", 4) != 0 && std::memcmp(&tag[info], "Xing", 4) != 0)
        ++info;
    // The sum is 4 + 4 + 4 + 4 + 100 + 4 = 120 bytes, which holds when all the optional fields are
    // present; the test for 'L' confirms that the encoder's name starts there.
    const size_t lame = info + 120;  // "Info", flags, frames, bytes, table of contents, quality
    if (lame + 36 > tag.size() || tag[lame] != 'L') return false;
    // Three bytes hold two 12-bit numbers, the delay first. A stored delay of 576 plus a lead of
    // 1152 gives 1728 = 0x6C0: byte 0 becomes 0x6C and the high half of byte 1 becomes 0.
    uint8_t* gaps = &tag[lame + 21];
    const int delay = (gaps[0] << 4 | gaps[1] >> 4) + lead;
    const int padding = ((gaps[1] & 0x0F) << 8 | gaps[2]) + trail;
    // A sum above 4095 does not fit 12 bits and would spill into the other field, so it is refused
    // before any byte changes.
    if (delay > 0xFFF || padding > 0xFFF) return false;
    gaps[0] = static_cast<uint8_t>(delay >> 4);
    gaps[1] = static_cast<uint8_t>((delay & 0x0F) << 4 | padding >> 8);
    gaps[2] = static_cast<uint8_t>(padding & 0xFF);
    // Computed after the gaps are rewritten, over the bytes from the frame's start up to the
    // checksum itself, and stored high byte first.
    const uint16_t crc = crc16(tag.data(), lame + 34);
    tag[lame + 34] = static_cast<uint8_t>(crc >> 8);
    tag[lame + 35] = static_cast<uint8_t>(crc & 0xFF);
    return true;
}

}  // namespace

MusicTrack music_mainTheme() {
    const Chord C{36, {60, 64, 67}}, Am{33, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {55, 59, 62}}, Em{40, {55, 59, 64}};
    const Chord bars[8] = {C, Am, F, G, C, Em, F, G};
    // Written an octave above where it sounds: melody gets a transpose of -12 below, so the
    // opening 76 plays as 64.
    const std::vector<Note> tune[8] = {
        {{0, 76, 1}, {1, 79, 1}, {2, 84, 1.5}, {3.5, 83, 0.5}}, {{0, 81, 2}, {2, 76, 1}, {3, 79, 1}},
        {{0, 77, 1}, {1, 81, 1}, {2, 84, 1}, {3, 81, 1}},       {{0, 79, 3}, {3, 74, 1}},
        {{0, 76, 1}, {1, 79, 1}, {2, 84, 1}, {3, 86, 1}},       {{0, 88, 1.5}, {1.5, 86, 0.5}, {2, 83, 2}},
        {{0, 81, 1}, {1, 84, 1}, {2, 81, 1}, {3, 77, 1}},       {{0, 79, 2}, {2, 83, 1}, {3, 86, 1}},
    };
    Mixer m(96, 8);
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = bars[bar];
        pad(m, bar, c, 0.10);
        arpeggio(m, bar, c, 0.5, W::Triangle, 0.12);
        // The bass walks root, root, fifth, octave. For C that is 36 for 1.5 beats, 36 for half a
        // beat, then 43 and 48 for one beat each.
        bassNote(m, m.at(bar, 0), c.bass, 1.5, 0.45);
        bassNote(m, m.at(bar, 1.5), c.bass, 0.5, 0.35);
        bassNote(m, m.at(bar, 2), c.bass + 7, 1, 0.4);
        bassNote(m, m.at(bar, 3), c.bass + 12, 1, 0.35);
        melody(m, bar, tune[bar], W::Triangle, 0.28, -12);
    }
    // The level is set after the last bar, because tails that wrap around still add to the start
    // of the loop until then.
    synth_scaleStereo(m.track.left, m.track.right, synth_dbToGain(-3));
    return m.track;
}

MusicTrack music_runTheme() {
    const Chord Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}};
    // Four chords serve twelve bars through bar % 4, so the progression runs three times under a
    // tune that differs each time.
    const Chord round[4] = {Am, F, C, G};
    const std::vector<Note> tune[12] = {
        {{0, 81, .5}, {.5, 84, .5}, {1, 88, 1}, {2, 86, .5}, {2.5, 84, .5}, {3, 83, 1}},
        {{0, 84, 1.5}, {1.5, 81, .5}, {2, 77, 1}, {3, 81, 1}},
        {{0, 79, .5}, {.5, 84, .5}, {1, 88, 1}, {2, 91, 1}, {3, 88, 1}},
        {{0, 86, 2}, {2, 83, 1}, {3, 79, 1}},
        {{0, 88, .5}, {.5, 88, .5}, {1, 86, .5}, {1.5, 84, .5}, {2, 81, 1}, {3, 84, 1}},
        {{0, 81, .5}, {.5, 84, .5}, {1, 89, 1.5}, {2.5, 88, .5}, {3, 84, 1}},
        {{0, 88, 1}, {1, 91, 1}, {2, 88, .5}, {2.5, 86, .5}, {3, 84, 1}},
        {{0, 83, 1}, {1, 86, 1}, {2, 91, 2}},
        {{0, 93, 2}, {2, 91, 1}, {3, 88, 1}},
        {{0, 89, 2}, {2, 88, 1}, {3, 84, 1}},
        {{0, 88, 2}, {2, 86, 1}, {3, 84, 1}},
        {{0, 83, 1}, {1, 86, 1}, {2, 83, 1}, {3, 79, .5}, {3.5, 83, .5}},
    };
    Mixer m(128, 12);
    for (int bar = 0; bar < 12; ++bar) {
        const Chord& c = round[bar % 4];
        drums(m, bar);
        pad(m, bar, c, 0.07);
        arpeggio(m, bar, c, 0.25, W::Square, 0.07);
        // Eight half-beat notes alternate between the root and its octave, with the root on the
        // beat and louder.
        for (int i = 0; i < 8; ++i) bassNote(m, m.at(bar, 0.5 * i), c.bass + (i % 2 ? 12 : 0), 0.5, i % 2 ? 0.3 : 0.4);
        melody(m, bar, tune[bar], W::Square, 0.26, -12);
    }
    synth_scaleStereo(m.track.left, m.track.right, synth_dbToGain(-3));
    return m.track;
}

// Encodes the loop with extra audio at both ends, then marks that audio as gaps in the tag for the
// player to cut. The two channels must have the same length. On failure error is set and mp3 is
// left untouched.
bool music_encodeMp3(const MusicTrack& track, std::string& mp3, std::string& error) {
    const int n = static_cast<int>(track.left.size());
    const int prime = 1152;  // one frame of the loop's end before it and of its start after it
    if (n < 2 * prime) {
        error = "music loop too short";
        return false;
    }
    // The loop as the encoder sees it: [last `prime` frames] loop [first `prime` frames].
    SynthBuffer left(track.left.end() - prime, track.left.end()), right(track.right.end() - prime, track.right.end());
    // MP3 frames overlap their neighbours, so each end of the loop is coded beside the audio it
    // meets when repeating instead of silence. A loop of n frames becomes n + 2304.
    left.insert(left.end(), track.left.begin(), track.left.end());
    right.insert(right.end(), track.right.begin(), track.right.end());
    left.insert(left.end(), track.left.begin(), track.left.begin() + prime);
    right.insert(right.end(), track.right.begin(), track.right.begin() + prime);
    const std::vector<short> pcm = synth_pcm16Stereo(left, right);
    const int frames = static_cast<int>(left.size());

    lame_global_flags* gfp = lame_init();
    if (!gfp) {
        error = "lame_init failed";
        return false;
    }
    lame_set_in_samplerate(gfp, kSynthRate);
    // Equal rates keep LAME from resampling, so the 1152 frames added at each end are still 1152
    // in the units the tag counts.
    lame_set_out_samplerate(gfp, kSynthRate);
    lame_set_num_channels(gfp, 2);
    lame_set_mode(gfp, JOINT_STEREO);
    lame_set_VBR(gfp, vbr_off);
    lame_set_brate(gfp, 128);
    lame_set_quality(gfp, 5);
    // The tag is wanted even at a constant bit rate, since it carries the gapless delay and
    // padding. LAME reserves the stream's first frame for it.
    lame_set_bWriteVbrTag(gfp, 1);
    // An ID3 tag at the front would push the reserved frame away from offset 0, where the finished
    // tag is copied below.
    lame_set_write_id3tag_automatic(gfp, 0);
    // 1.25 bytes per frame plus 7200 is LAME's worst case for one encode call; the rest leaves
    // room for the flush, which writes behind it.
    std::vector<unsigned char> out(static_cast<size_t>(1.25 * frames + 7200 + 16384));
    // Stays -1 if the setup fails, so one check after lame_close covers setup, encoding and
    // flushing.
    int used = -1;
    if (lame_init_params(gfp) >= 0) {
        used = lame_encode_buffer_interleaved(gfp, const_cast<short*>(pcm.data()), frames, out.data(),
                                              static_cast<int>(out.size()));
        if (used >= 0) {
            const int tail = lame_encode_flush(gfp, out.data() + used, static_cast<int>(out.size()) - used);
            used = tail < 0 ? -1 : used + tail;
        }
    }
    std::vector<uint8_t> tag(2048);
    // Has to come after the flush, when the totals are final, and before lame_close frees the
    // encoder. A result larger than the buffer is the size needed, not a filled tag, so it is
    // rejected below.
    const size_t tagSize = used < 0 ? 0 : lame_get_lametag_frame(gfp, tag.data(), tag.size());
    lame_close(gfp);
    if (used < 0 || tagSize == 0 || tagSize > tag.size() || tagSize > static_cast<size_t>(used)) {
        error = "mp3 encoding failed";
        return false;
    }
    tag.resize(tagSize);
    // Both gaps grow by the 1152 frames added at that end, so a gapless player gets back exactly
    // the n frames of the loop.
    if (!extendTagGaps(tag, prime, prime)) {
        error = "mp3 encoding: no LAME tag to mark the loop's gaps";
        return false;
    }
    std::copy(tag.begin(), tag.end(), out.begin());  // the Info frame replaces the empty first frame
    mp3.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(used));
    return true;
}
