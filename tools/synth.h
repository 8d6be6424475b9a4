// tools/synth.h - the small deterministic synthesizer behind the game's sounds
//
// Purpose: every sound effect and music track of the game is made here from
// code, so that no recording is kept in assets/. A sound is a sum of tones;
// a tone is one oscillator (sine, triangle, square, saw or noise) with a pitch
// slide and vibrato, shaped by an ADSR envelope and a one-pole low-pass and
// high-pass whose cutoffs may slide too. Noise comes from a seeded LCG held by
// the tone, so the same tone always renders the same samples.
// Units: seconds, Hz, linear gain (1 = full scale); samples are floats in
// -1..1 at kSynthRate frames per second.
// Dependencies: C++ standard library only.
//
//   SynthBuffer fx(synth_frames(0.2));
//   synth_mix(fx, synth_render(SynthTone{.wave = SynthWave::Sine, .freq = 880, .endFreq = 440, .gate = 0.1}), 0);
//   synth_normalize(fx, synth_dbToGain(-6));
//   std::string wav = synth_wavBytes(fx);  // 16-bit PCM mono RIFF file
#pragma once

#include <cstddef>  // Required for: size_t
#include <cstdint>  // Required for: uint32_t
#include <string>   // Required for: std::string (file bytes)
#include <vector>   // Required for: std::vector

inline constexpr int kSynthRate = 44100;  // frames per second of everything made here

using SynthBuffer = std::vector<float>;  // mono samples, -1..1

enum class SynthWave { Sine, Triangle, Square, Saw, Noise };

struct SynthAdsr {
    double attack = 0.005;  // s from 0 to peak (at least one sample: never a click)
    double decay = 0.05;    // s from peak down to sustain
    double sustain = 0.7;   // level held while the gate is open, 0..1 of peak
    double release = 0.08;  // s from the level at gate end down to 0
};

struct SynthTone {
    SynthWave wave = SynthWave::Sine;
    double freq = 440;        // Hz at the start (ignored by Noise)
    double endFreq = 0;       // Hz reached after `slide` s (exponential glide); 0 keeps `freq`
    double slide = 0;         // s of the glide; 0 means over the whole gate
    double duty = 0.5;        // Square: fraction of the period that is high
    double gate = 0.1;        // s the note is held; the tone lasts gate + release
    double vibratoDepth = 0;  // semitones either side
    double vibratoRate = 5;   // Hz
    SynthAdsr env{};
    double lowpass = 0;     // Hz, one pole; 0 = none
    double endLowpass = 0;  // Hz reached at the end of the tone (exponential); 0 keeps `lowpass`
    double highpass = 0;    // Hz, one pole; 0 = none
    double gain = 1;        // linear peak of the envelope
    uint32_t seed = 1;      // Noise: the LCG's start state
};

size_t synth_frames(double seconds);              // seconds -> frames, rounded to nearest
double synth_dbToGain(double db);                 // -6 dB -> 0.501
double synth_noteHz(int midiNote);                // 69 -> 440 Hz, equal temperament
SynthBuffer synth_render(const SynthTone& tone);  // the tone alone, synth_frames(gate + release) samples, starting at phase 0
void synth_mix(SynthBuffer& into, const SynthBuffer& sound, double at, double gain = 1,
               bool wrap = false);  // adds sound at `at` s; past the end it is cut, or with wrap continued from the start (loops)
float synth_peak(const SynthBuffer& sound);             // largest |sample|
void synth_normalize(SynthBuffer& sound, double peak);  // scales so the largest |sample| is `peak` (nothing for silence)
void synth_scaleStereo(SynthBuffer& left, SynthBuffer& right, double peak);  // one factor for both channels so the louder peak is `peak`
void synth_fade(SynthBuffer& sound, double fadeIn, double fadeOut);  // linear ramps at both ends, in s (clamped to the length)
std::string synth_wavBytes(const SynthBuffer& sound);  // RIFF/WAVE file: PCM, 16-bit, mono, kSynthRate; samples rounded and clamped to +-32767
std::vector<short> synth_pcm16Stereo(const SynthBuffer& left, const SynthBuffer& right);  // interleaved L R, rounded and clamped; the shorter channel is padded with 0
