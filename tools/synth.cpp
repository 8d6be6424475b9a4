// The synthesizer: oscillators, envelopes, filters, mixing and the WAV form.
//
// Determinism: every tone is rendered from its own fields alone (phase from 0,
// the noise LCG from tone.seed, filter states from 0), in double precision, in
// one fixed order, so a build gives the same bytes each time it runs.

#include "synth.h"

#include <algorithm>  // Required for: std::clamp, std::max, std::min
#include <cmath>      // Required for: std::sin, std::exp, std::pow, std::lround, std::fabs

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The release starts from the level the note had when the gate closed, not from sustain, so a gate
// that ends inside the attack or decay causes no jump. With attack 0.2 and gate 0.1 the release
// begins at 0.5, and halfway through it the level is 0.5 * 0.25 = 0.125.
double envelopeAt(const SynthAdsr& env, double gate, double t) {
    // The floor of one sample keeps a zero attack from dividing by zero.
    const double attack = std::max(env.attack, 1.0 / kSynthRate);
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        if (env.decay > 0 && u < attack + env.decay) {
            // x runs from 1 to 0 and is squared, so the level falls fast and then eases into
            // sustain: halfway to a sustain of 0.7 it is 0.7 + 0.3 * 0.25 = 0.775.
            const double x = 1 - (u - attack) / env.decay;
            return env.sustain + (1 - env.sustain) * x * x;
        }
        return env.sustain;
    };
    if (t < gate) return held(t);
    const double release = std::max(env.release, 1.0 / kSynthRate);
    if (t >= gate + release) return 0;
    const double x = 1 - (t - gate) / release;
    return held(gate) * x * x;
}

// One sample of the raw wave at `phase` (0..1); Noise draws from the LCG.
double waveAt(const SynthTone& tone, double phase, uint32_t& lcg) {
    switch (tone.wave) {
        case SynthWave::Sine: return std::sin(kTwoPi * phase);
        case SynthWave::Triangle: return 1 - 4 * std::fabs(phase - 0.5);
        case SynthWave::Square: return phase < tone.duty ? 1 : -1;
        case SynthWave::Saw: return 2 * phase - 1;
        // Unsigned overflow supplies the modulus 2^32. Dropping the low 8 bits, the least random
        // ones in such a generator, leaves 24 bits, which map to -1 up to just below 1.
        case SynthWave::Noise: lcg = lcg * 1664525u + 1013904223u; return static_cast<double>(lcg >> 8) / 8388608.0 - 1;
    }
    return 0;
}

// Equal times give equal ratios, so 880 to 440 passes 622.3 at x = 0.5, not 660. A target of 0
// holds the start value, and the clamp holds the end value once x passes 1.
double glide(double from, double to, double x) {
    if (to <= 0 || from <= 0) return from;
    return from * std::pow(to / from, std::clamp(x, 0.0, 1.0));
}

double onePole(double cutoff) { return 1 - std::exp(-kTwoPi * cutoff / kSynthRate); }

void putLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Clamping comes first so that a loud mix saturates instead of overflowing the short.
short toPcm16(float sample) {
    return static_cast<short>(std::lround(std::clamp(static_cast<double>(sample), -1.0, 1.0) * 32767));
}

}  // namespace

size_t synth_frames(double seconds) {
    return seconds <= 0 ? 0 : static_cast<size_t>(std::lround(seconds * kSynthRate));
}

double synth_dbToGain(double db) { return std::pow(10.0, db / 20); }

double synth_noteHz(int midiNote) { return 440 * std::pow(2.0, (midiNote - 69) / 12.0); }

SynthBuffer synth_render(const SynthTone& tone) {
    const double length = tone.gate + std::max(tone.env.release, 0.0);
    SynthBuffer out(synth_frames(length));
    // With the default slide the glide ends as the gate closes, so the release rings at the final
    // pitch.
    const double slide = tone.slide > 0 ? tone.slide : tone.gate;
    const double lowEnd = tone.endLowpass > 0 ? tone.endLowpass : tone.lowpass;
    const double highCoef = tone.highpass > 0 ? onePole(tone.highpass) : 0;
    uint32_t lcg = tone.seed;
    double phase = 0, low = 0, highState = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        double sample = waveAt(tone, phase, lcg);
        if (tone.lowpass > 0) {
            // The coefficient is recomputed per sample because the cutoff may glide; the high-pass
            // cutoff is fixed, so its coefficient is computed once before the loop.
            low += onePole(glide(tone.lowpass, lowEnd, t / length)) * (sample - low);
            sample = low;
        }
        if (tone.highpass > 0) {
            // highState is a low-passed copy of the signal; subtracting it leaves the highs.
            highState += highCoef * (sample - highState);
            sample -= highState;
        }
        out[i] = static_cast<float>(sample * tone.gain * envelopeAt(tone.env, tone.gate, t));
        double freq = glide(tone.freq, tone.endFreq, t / slide);
        if (tone.vibratoDepth != 0)
            freq *= std::pow(2.0, tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoRate * t) / 12);
        // Adding up small steps, rather than computing freq * t, keeps the wave continuous while
        // the pitch moves.
        phase += freq / kSynthRate;
        phase -= std::floor(phase);
    }
    return out;
}

// Sums are not clamped here, so overlapping sounds may exceed 1 until they are normalized. With
// wrap, 25 samples placed at frame 90 of a 100-frame buffer fill 90..99 and then 0..14.
void synth_mix(SynthBuffer& into, const SynthBuffer& sound, double at, double gain, bool wrap) {
    // Also protects the modulo below from a zero size.
    if (into.empty()) return;
    const size_t start = synth_frames(at);
    for (size_t i = 0; i < sound.size(); ++i) {
        size_t slot = start + i;
        if (slot >= into.size()) {
            if (!wrap) break;
            slot %= into.size();
        }
        into[slot] += static_cast<float>(sound[i] * gain);
    }
}

float synth_peak(const SynthBuffer& sound) {
    float peak = 0;
    for (float s : sound) peak = std::max(peak, std::fabs(s));
    return peak;
}

void synth_normalize(SynthBuffer& sound, double peak) {
    const float now = synth_peak(sound);
    if (now <= 0) return;
    const double factor = peak / now;
    for (float& s : sound) s = static_cast<float>(s * factor);
}

void synth_scaleStereo(SynthBuffer& left, SynthBuffer& right, double peak) {
    const float now = std::max(synth_peak(left), synth_peak(right));
    // Silence has no peak to scale from, and dividing by it would fail.
    if (now <= 0) return;
    const double factor = peak / now;
    for (float& s : left) s = static_cast<float>(s * factor);
    for (float& s : right) s = static_cast<float>(s * factor);
}

void synth_fade(SynthBuffer& sound, double fadeIn, double fadeOut) {
    const size_t n = sound.size();
    const size_t in = std::min(synth_frames(fadeIn), n), out = std::min(synth_frames(fadeOut), n);
    // The first sample becomes exactly 0; a zero-length fade skips the loop, and with it the
    // division.
    for (size_t i = 0; i < in; ++i) sound[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) sound[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

std::string synth_wavBytes(const SynthBuffer& sound) {
    const uint32_t dataBytes = static_cast<uint32_t>(sound.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 3 samples give 6 data bytes, a size of 42
    // and a file of 50 bytes.
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);  // fmt chunk size
    putLe(out, 1, 2);   // PCM
    putLe(out, 1, 2);   // mono
    putLe(out, kSynthRate, 4);
    putLe(out, kSynthRate * 2, 4);  // bytes per second
    putLe(out, 2, 2);               // block align
    putLe(out, 16, 2);              // bits per sample
    out += "data";
    putLe(out, dataBytes, 4);
    for (float s : sound) putLe(out, static_cast<uint16_t>(toPcm16(s)), 2);
    return out;
}

std::vector<short> synth_pcm16Stereo(const SynthBuffer& left, const SynthBuffer& right) {
    const size_t n = std::max(left.size(), right.size());
    // The zero fill is what pads the shorter channel.
    std::vector<short> out(2 * n, 0);
    for (size_t i = 0; i < left.size(); ++i) out[2 * i] = toPcm16(left[i]);
    for (size_t i = 0; i < right.size(); ++i) out[2 * i + 1] = toPcm16(right[i]);
    return out;
}
