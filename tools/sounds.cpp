// The game's sound effects, synthesised (synth.h), and the sound part of the
// asset builder: every effect as a 16-bit mono WAV under music/ (the silent
// nothing2play.wav at the root), then the two music loops (music.h).
//
// Each effect is a few tones mixed on a short buffer, scaled to its own peak
// level (never above -1 dBFS), with a few milliseconds of fade at both ends.

#include <filesystem>  // Required for: std::filesystem::create_directories
#include <functional>  // Required for: std::function (the effect table)
#include <string>      // Required for: std::string
#include <vector>      // Required for: std::vector

#include "assets_build.h"  // Required for: AssetsContext, assets_buildSounds, assets_writeFile
#include "music.h"         // Required for: music_mainTheme, music_runTheme, music_encodeMp3
#include "synth.h"         // Required for: the synthesizer

namespace {

using W = SynthWave;

// Starts as all zeros because the layers are added on top of what the buffer holds. Left unmixed,
// it is plain silence, which is how nothing2play.wav is made.
SynthBuffer blank(double seconds) { return SynthBuffer(synth_frames(seconds), 0.0f); }

// A struck tone: quick attack, falling away to nothing over `ring` s.
SynthTone struck(W wave, double freq, double ring, double gain = 1) {
    // Decay runs as long as the gate and sustain is zero, so the tone has all but died when the
    // gate closes and the 10 ms release only takes away the remnant. Designated initialisers must
    // follow the field order of SynthTone, or C++20 rejects them.
    return SynthTone{
        .wave = wave, .freq = freq, .gate = ring, .env = {.attack = 0.003, .decay = ring, .sustain = 0, .release = 0.01}, .gain = gain};
}

// A small bell: a sine with two soft overtones.
void bell(SynthBuffer& into, double at, double freq, double ring, double gain = 1) {
    // The partials at two and three times the pitch are quieter and ring shorter, so the bell
    // starts bright and ends as a nearly pure sine. With ring 0.22 they last 0.11 s and 0.066 s.
    // Everything is added to the caller's buffer, so several bells may overlap.
    synth_mix(into, synth_render(struck(W::Sine, freq, ring)), at, gain);
    synth_mix(into, synth_render(struck(W::Sine, freq * 2, ring * 0.5)), at, gain * 0.25);
    synth_mix(into, synth_render(struck(W::Sine, freq * 3, ring * 0.3)), at, gain * 0.1);
}

// A tone dropping an octave in 40 ms under a 12 ms noise click. Gate plus release of the tone
// comes to 0.05 s, inside the 0.08 s buffer; lengthen both together.
SynthBuffer button() {
    SynthBuffer fx = blank(0.08);
    synth_mix(fx,
              synth_render(SynthTone{
                  .freq = 1400, .endFreq = 700, .gate = 0.04, .env = {.attack = 0.001, .decay = 0.04, .sustain = 0, .release = 0.01}}),
              0);
    // Each noise layer in these effects has a fixed seed of its own, 11 here, so that no two
    // layers are given the same one. Keep a new layer's seed different from the others.
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Noise,
                                     .gate = 0.012,
                                     .env = {.attack = 0.001, .decay = 0.012, .sustain = 0, .release = 0.004},
                                     .lowpass = 3000,
                                     .seed = 11}),
              0, 0.4);
    return fx;
}

// A whoosh: the noise swells over a 0.1 s attack while its lowpass opens from 500 to 4500 Hz, and
// a faint triangle rises with it. The noise ends at 0.14 + 0.18 = 0.32 s, just within the 0.34 s
// buffer.
SynthBuffer send() {
    SynthBuffer fx = blank(0.34);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Noise,
                                     .gate = 0.14,
                                     .env = {.attack = 0.1, .decay = 0.1, .sustain = 0.5, .release = 0.18},
                                     .lowpass = 500,
                                     .endLowpass = 4500,
                                     .seed = 21}),
              0);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Triangle,
                                     .freq = 300,
                                     .endFreq = 900,
                                     .gate = 0.18,
                                     .env = {.attack = 0.04, .decay = 0.1, .sustain = 0.3, .release = 0.1},
                                     .lowpass = 1500}),
              0, 0.2);
    return fx;
}

// A low thud with a short burst of dull noise on its front. The pitch slide (0.12 s) is shorter
// than the gate (0.15 s), so the thud settles at 60 Hz before it ends.
SynthBuffer collision() {
    SynthBuffer fx = blank(0.2);
    synth_mix(
        fx,
        synth_render(SynthTone{
            .freq = 170, .endFreq = 60, .slide = 0.12, .gate = 0.15, .env = {.attack = 0.002, .decay = 0.15, .sustain = 0, .release = 0.03}}),
        0);
    synth_mix(
        fx,
        synth_render(SynthTone{
            .wave = W::Noise, .gate = 0.04, .env = {.attack = 0.001, .decay = 0.04, .sustain = 0, .release = 0.01}, .lowpass = 900, .seed = 31}),
        0, 0.5);
    return fx;
}

// A bright pop: a quick upward chirp ringing off, pitched per family member.
SynthBuffer pop(double freq, uint32_t seed) {
    // For the lowest note, A5 at 880 Hz, the main tone chirps from 528 to 880 Hz and the triangle
    // from 1056 to 1760 Hz, an octave above. Both slides take 25 ms, so the layers arrive
    // together. The caller passes the seed to give each pop its own noise click.
    SynthBuffer fx = blank(0.16);
    synth_mix(fx,
              synth_render(SynthTone{.freq = freq * 0.6,
                                     .endFreq = freq,
                                     .slide = 0.025,
                                     .gate = 0.12,
                                     .env = {.attack = 0.002, .decay = 0.12, .sustain = 0, .release = 0.02}}),
              0);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Triangle,
                                     .freq = freq * 1.2,
                                     .endFreq = freq * 2,
                                     .slide = 0.025,
                                     .gate = 0.05,
                                     .env = {.attack = 0.002, .decay = 0.05, .sustain = 0, .release = 0.01},
                                     .lowpass = 6000}),
              0, 0.25);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Noise,
                                     .gate = 0.008,
                                     .env = {.attack = 0.001, .decay = 0.008, .sustain = 0, .release = 0.003},
                                     .lowpass = 5000,
                                     .seed = seed}),
              0, 0.3);
    return fx;
}

// The noise darkens as its lowpass closes from 2500 to 150 Hz, while a tone sinks from 110 to 32
// Hz beneath it. The noise is the longer layer, 0.7 + 0.2 = 0.9 s of the 1.0 s buffer.
SynthBuffer boom() {
    SynthBuffer fx = blank(1.0);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Noise,
                                     .gate = 0.7,
                                     .env = {.attack = 0.003, .decay = 0.7, .sustain = 0, .release = 0.2},
                                     .lowpass = 2500,
                                     .endLowpass = 150,
                                     .seed = 41}),
              0);
    synth_mix(
        fx,
        synth_render(SynthTone{
            .freq = 110, .endFreq = 32, .slide = 0.5, .gate = 0.6, .env = {.attack = 0.003, .decay = 0.6, .sustain = 0, .release = 0.2}}),
        0, 0.9);
    return fx;
}

// Here the lowpass opens, 800 to 6000 Hz, and the triangle climbs with it, so the sound brightens
// as it goes, the reverse of boom.
SynthBuffer throwBalls() {
    SynthBuffer fx = blank(0.5);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Noise,
                                     .gate = 0.25,
                                     .env = {.attack = 0.05, .decay = 0.2, .sustain = 0.4, .release = 0.2},
                                     .lowpass = 800,
                                     .endLowpass = 6000,
                                     .seed = 51}),
              0, 0.7);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Triangle,
                                     .freq = 300,
                                     .endFreq = 1400,
                                     .gate = 0.3,
                                     .env = {.attack = 0.02, .decay = 0.2, .sustain = 0.4, .release = 0.12},
                                     .lowpass = 4000}),
              0, 0.5);
    return fx;
}

// One bell per scale note; effects() calls this for undo1.wav to undo7.wav, while the plain
// undo.wav comes from undoTap.
SynthBuffer undoStep(int midiNote) {
    SynthBuffer fx = blank(0.26);
    bell(fx, 0, synth_noteHz(midiNote), 0.22);
    return fx;
}

// A falling triangle with a fast wobble: 18 Hz over a 0.16 s gate gives about three swings. The
// small ping is placed 20 ms in, so it does not land on the triangle's attack.
SynthBuffer undoTap() {
    SynthBuffer fx = blank(0.26);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Triangle,
                                     .freq = 1100,
                                     .endFreq = 520,
                                     .gate = 0.16,
                                     .vibratoDepth = 0.3,
                                     .vibratoRate = 18,
                                     .env = {.attack = 0.004, .decay = 0.1, .sustain = 0.4, .release = 0.08},
                                     .lowpass = 3500}),
              0);
    synth_mix(fx, synth_render(struck(W::Sine, 1568, 0.08)), 0.02, 0.3);
    return fx;
}

// The 3000 Hz lowpass rounds off the square wave, whose next harmonic after 2000 Hz lies at 6000
// Hz. The 1000 Hz sine an octave below gives the tick some body and outlasts it.
SynthBuffer tick() {
    SynthBuffer fx = blank(0.07);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Square,
                                     .freq = 2000,
                                     .gate = 0.02,
                                     .env = {.attack = 0.001, .decay = 0.02, .sustain = 0, .release = 0.01},
                                     .lowpass = 3000}),
              0);
    synth_mix(fx, synth_render(struck(W::Sine, 1000, 0.05)), 0, 0.6);
    return fx;
}

// The countdown beeps 3, 2, 1: one clean tone each, a step apart.
SynthBuffer beep(int midiNote) {
    // The three calls use notes 69, 73 and 76 (A4, C sharp 5, E5), which together spell an A major
    // chord. go() answers with the same chord an octave higher, so change the two together.
    SynthBuffer fx = blank(0.3);
    const double f = synth_noteHz(midiNote);
    synth_mix(fx, synth_render(SynthTone{.freq = f, .gate = 0.18, .env = {.attack = 0.004, .decay = 0.05, .sustain = 0.7, .release = 0.1}}),
              0);
    // The quiet octave above adds edge; its lower sustain and shorter release let it fade before
    // the main tone.
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Triangle,
                                     .freq = f * 2,
                                     .gate = 0.18,
                                     .env = {.attack = 0.004, .decay = 0.05, .sustain = 0.5, .release = 0.08},
                                     .lowpass = 4000}),
              0, 0.2);
    return fx;
}

// "Go": a bright major chord, a little longer and higher than the beeps.
SynthBuffer go() {
    SynthBuffer fx = blank(0.65);
    // A5, C sharp 6, E6 and A6, all starting at 0. Each note is a square plus a softer tone at the
    // same pitch, so the eight layers can sum to well above full scale; the level is only set
    // later by the scaling in assets_buildSounds.
    for (int note : {81, 85, 88, 93}) {
        const double f = synth_noteHz(note);
        synth_mix(fx,
                  synth_render(SynthTone{.wave = W::Square,
                                         .freq = f,
                                         .gate = 0.35,
                                         .env = {.attack = 0.005, .decay = 0.1, .sustain = 0.6, .release = 0.25},
                                         .lowpass = 2500,
                                         .endLowpass = 1200}),
                  0, 0.3);
        synth_mix(fx,
                  synth_render(SynthTone{
                      .freq = f, .gate = 0.35, .env = {.attack = 0.005, .decay = 0.1, .sustain = 0.6, .release = 0.25}}),
                  0, 0.4);
    }
    return fx;
}

// A bubbling upward glide from 280 to 760 Hz. The ping at 1520 Hz is an octave above the glide's
// end and enters at 0.08 s, just as the 0.09 s slide arrives there.
SynthBuffer bubTime() {
    SynthBuffer fx = blank(0.2);
    synth_mix(
        fx,
        synth_render(SynthTone{
            .freq = 280, .endFreq = 760, .slide = 0.09, .gate = 0.12, .env = {.attack = 0.004, .decay = 0.12, .sustain = 0, .release = 0.04}}),
        0);
    synth_mix(fx, synth_render(struck(W::Triangle, 1520, 0.05, 0.2)), 0.08);
    return fx;
}

SynthBuffer sparkle() {
    SynthBuffer fx = blank(0.9);
    const int notes[] = {84, 88, 91, 96, 100, 103};
    // A C major arpeggio over two octaves. Bells start 55 ms apart but ring 0.45 s, so they pile
    // up into a shimmer. The last starts at 0.275 s and is gone by about 0.74 s, within the 0.9 s
    // buffer.
    for (int i = 0; i < 6; ++i) bell(fx, 0.055 * i, synth_noteHz(notes[i]), 0.45, 0.6);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Noise,
                                     .gate = 0.3,
                                     .env = {.attack = 0.05, .decay = 0.2, .sustain = 0.2, .release = 0.2},
                                     .lowpass = 9000,
                                     .highpass = 5000,
                                     .seed = 61}),
              0, 0.15);
    return fx;
}

SynthBuffer tail() {
    SynthBuffer fx = blank(0.55);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Triangle,
                                     .freq = 400,
                                     .endFreq = 1600,
                                     .gate = 0.35,
                                     .vibratoDepth = 0.4,
                                     .vibratoRate = 12,
                                     .env = {.attack = 0.02, .decay = 0.2, .sustain = 0.5, .release = 0.15},
                                     .lowpass = 5000}),
              0, 0.6);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Noise,
                                     .gate = 0.3,
                                     .env = {.attack = 0.08, .decay = 0.15, .sustain = 0.4, .release = 0.18},
                                     .lowpass = 1200,
                                     .endLowpass = 5000,
                                     .seed = 71}),
              0, 0.4);
    // The bell enters at 0.3 s, while the rising triangle is still held, and closes the sweep. It
    // ends near 0.51 s, so a later start or longer ring needs more than the 0.55 s buffer.
    bell(fx, 0.3, synth_noteHz(91), 0.2, 0.35);
    return fx;
}

// A brass-like voice for the fanfare: a filtered square with a sine under it.
void horn(SynthBuffer& into, double at, int midiNote, double gate, double gain) {
    const double f = synth_noteHz(midiNote);
    // Both layers share this envelope so that they swell and fade as one voice. Attack and decay
    // take 0.095 s, so even the shortest note in win(), with its 0.11 s gate, reaches the sustain
    // level.
    const SynthAdsr env{.attack = 0.015, .decay = 0.08, .sustain = 0.75, .release = 0.12};
    // Only the square has vibrato; the sine holds steady under it at equal gain.
    synth_mix(into,
              synth_render(SynthTone{
                  .wave = W::Square, .freq = f, .gate = gate, .vibratoDepth = 0.08, .vibratoRate = 5.5, .env = env, .lowpass = 2200}),
              at, gain * 0.5);
    synth_mix(into, synth_render(SynthTone{.freq = f, .gate = gate, .env = env}), at, gain * 0.5);
}

SynthBuffer win() {
    // Three repeated notes, two rising ones, then a held chord at 0.92 s over a bass C two octaves
    // below its lowest note. The bass lasts longest, to about 1.83 s, which is what the 1.9 s
    // length has to cover.
    SynthBuffer fx = blank(1.9);
    horn(fx, 0.00, 72, 0.11, 1);  // C5
    horn(fx, 0.14, 72, 0.11, 1);
    horn(fx, 0.28, 72, 0.11, 1);
    horn(fx, 0.42, 76, 0.22, 1);                                        // E5
    horn(fx, 0.66, 79, 0.22, 1);                                        // G5
    for (int note : {72, 76, 79, 84}) horn(fx, 0.92, note, 0.7, 0.55);  // C major, C6 on top
    synth_mix(fx, synth_render(struck(W::Sine, synth_noteHz(48), 0.9)), 0.92, 0.5);
    return fx;
}

SynthBuffer fail() {
    SynthBuffer fx = blank(1.6);
    const int notes[] = {67, 66, 65};
    // Three notes falling by semitones, 0.3 s apart. Each takes 0.2 s of gate and 0.08 s of
    // release, so it is silent before the next begins.
    for (int i = 0; i < 3; ++i) {
        const double f = synth_noteHz(notes[i]);
        synth_mix(fx,
                  synth_render(SynthTone{.wave = W::Triangle,
                                         .freq = f,
                                         .gate = 0.2,
                                         .vibratoDepth = 0.15,
                                         .vibratoRate = 5,
                                         .env = {.attack = 0.01, .decay = 0.05, .sustain = 0.8, .release = 0.08},
                                         .lowpass = 2500}),
                  0.3 * i);
    }
    // The fourth note goes one semitone lower, on the same 0.3 s beat, then droops: a factor of
    // 0.84 is about three semitones down. The lowpass closes along with it.
    const double last = synth_noteHz(64);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Triangle,
                                     .freq = last,
                                     .endFreq = last * 0.84,
                                     .slide = 0.6,
                                     .gate = 0.5,
                                     .vibratoDepth = 0.25,
                                     .vibratoRate = 5,
                                     .env = {.attack = 0.01, .decay = 0.1, .sustain = 0.8, .release = 0.4},
                                     .lowpass = 2000,
                                     .endLowpass = 600}),
              0.9);
    return fx;
}

// Two quick notes a fourth apart; the second starts at 0.07 s, exactly when the first one's gate
// closes. Its own gate is only 0.05 s, so the ringing comes from the 0.33 s release rather than
// the decay.
SynthBuffer coin() {
    SynthBuffer fx = blank(0.5);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Square,
                                     .freq = synth_noteHz(83),
                                     .gate = 0.07,
                                     .env = {.attack = 0.002, .decay = 0.02, .sustain = 0.8, .release = 0.01},
                                     .lowpass = 5000}),
              0);
    synth_mix(fx,
              synth_render(SynthTone{.wave = W::Square,
                                     .freq = synth_noteHz(88),
                                     .gate = 0.05,
                                     .env = {.attack = 0.002, .decay = 0.35, .sustain = 0.6, .release = 0.33},
                                     .lowpass = 5000,
                                     .endLowpass = 1500}),
              0.07);
    // A faint sine an octave above the second note, started with it.
    synth_mix(fx, synth_render(struck(W::Sine, synth_noteHz(100), 0.25)), 0.07, 0.2);
    return fx;
}

// One table row. The name serves both as the path below the output directory and as the entry
// reported in ctx.written. make is a std::function so that plain functions and lambdas carrying a
// note fit the same table.
struct Effect {
    std::string name;  // resource name
    double peakDb;     // level of the loudest sample
    std::function<SynthBuffer()> make;
};

// The order of this list is the order in which files are written and reported.
std::vector<Effect> effects() {
    std::vector<Effect> list = {
        {"music/button.wav", -6, button},
        {"music/send.wav", -7, send},
        {"music/collision.wav", -6, collision},
        {"music/boom.wav", -2, boom},
        {"music/throw.wav", -5, throwBalls},
        {"music/undo.wav", -6, undoTap},
        {"music/time.wav", -6, tick},
        {"music/3.wav", -4, [] { return beep(69); }},
        {"music/2.wav", -4, [] { return beep(73); }},
        {"music/1.wav", -4, [] { return beep(76); }},
        {"music/0.wav", -3, go},
        {"music/bub_time.wav", -5, bubTime},
        {"music/next.wav", -4, sparkle},
        {"music/tail.wav", -5, tail},
        {"music/win.wav", -2, win},
        {"music/fail.wav", -5, fail},
        {"music/coin.wav", -5, coin},
    };
    // For i = 4 this gives remove5.wav, note 90 and seed 105. The lambda captures its note and
    // index by value because it is called after this function has returned.
    const int popNotes[] = {81, 83, 85, 88, 90};  // A major pentatonic from A5
    for (int i = 0; i < 5; ++i)
        list.push_back({"music/remove" + std::to_string(i + 1) + ".wav", -9,
                        [n = popNotes[i], i] { return pop(synth_noteHz(n), 101 + static_cast<uint32_t>(i)); }});
    // Seven scale steps, undo1.wav on C5 up to undo7.wav on B5.
    const int scale[] = {72, 74, 76, 77, 79, 81, 83};  // C major from C5
    for (int i = 0; i < 7; ++i)
        list.push_back({"music/undo" + std::to_string(i + 1) + ".wav", -6, [n = scale[i]] { return undoStep(n); }});
    return list;
}

// Writes one file and reports it. The name is appended to ctx.written only after the write has
// succeeded, so the list never holds a file that failed.
bool writeFile(const AssetsContext& ctx, const std::string& name, const std::string& bytes, std::string& error) {
    // Plain string joining, so outDir must already end with a separator.
    const std::filesystem::path path = ctx.outDir + name;
    std::error_code ec;
    // The error_code overload keeps a failure here from throwing. The code is not examined, since
    // a directory that could not be made shows up as a failed write on the next line.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!assets_writeFile(path.string(), bytes, error)) return false;
    if (ctx.written) ctx.written->push_back(name);
    return true;
}

}  // namespace

// Stops at the first failure and returns false with the reason in error; files written before that
// stay on disk and in ctx.written.
bool assets_buildSounds(const AssetsContext& ctx, std::string& error) {
    for (const Effect& effect : effects()) {
        SynthBuffer fx = effect.make();
        // The gains inside an effect therefore set only the balance of its layers; loudness comes
        // from peakDb. For example, -6 dB puts the loudest sample at about 0.5 of full scale.
        synth_normalize(fx, synth_dbToGain(effect.peakDb));
        // 2 ms in and 10 ms out, so that a file does not begin or end on a jump, which would be
        // heard as a click.
        synth_fade(fx, 0.002, 0.01);
        if (!writeFile(ctx, effect.name, synth_wavBytes(fx), error)) return false;
    }
    // Skips the scaling and fading, as an all-zero buffer has no peak to scale.
    if (!writeFile(ctx, "nothing2play.wav", synth_wavBytes(blank(0.05)), error)) return false;
    const MusicTrack tracks[] = {music_mainTheme(), music_runTheme()};
    // Matched to tracks by index, so keep both arrays in the same order and the loop bound equal
    // to their length.
    const char* names[] = {"music/main.mp3", "music/run.mp3"};
    for (int i = 0; i < 2; ++i) {
        std::string mp3;
        // Encodes fully into memory first, so a failed encoding leaves no partial file for that
        // track.
        if (!music_encodeMp3(tracks[i], mp3, error)) return false;
        if (!writeFile(ctx, names[i], mp3, error)) return false;
    }
    return true;
}
