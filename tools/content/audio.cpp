// Sound effects and music, synthesised: 22,050 Hz, 16-bit mono WAV files.
// Each effect is a few lines of envelope, oscillator and noise; each music
// piece is a looping pattern of melody, bass and drums from its own key,
// scale and tempo.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "builder.h"

namespace {

// Builds each sound as a buffer of float samples and writes it out as a WAV file. build_sounds
// queues one job per file and lets a pool of threads work through the queue; a job calls effect or
// music, which add their layers into one buffer, scale it to a fixed peak and hand it to
// write_wav. Effects grow their buffer as layers arrive, while music allocates its full length
// first and trims what would run past the end. Jobs share only tables they read, and noise starts
// from fixed seeds, so neither thread count nor job order alters the samples.
const int rate = 22050;
using buffer = std::vector<float>;

struct noise_gen {
    uint32_t s;
    // The + 1 gives seed 0 a nonzero state; a xorshift generator that starts at zero stays at
    // zero.
    explicit noise_gen(uint32_t seed) : s(seed * 2654435761U + 1) {}
    float next() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        // Dividing by 2^31 maps the 32-bit state onto 0..2, and the subtraction centres it on
        // zero, so noise spans about -1..1.
        return float(s) / 2147483648.0f - 1.0f;
    }
};

// Phases count whole cycles, not radians, in all of these oscillators. Here the phase is reduced
// to -0.5..0.5 and doubled, so the wave starts at 0 and jumps at half a cycle.
double saw(double ph) { return 2 * (ph - std::floor(ph + 0.5)); }
double pulse(double ph, double duty) { return ph - std::floor(ph) < duty ? 1.0 : -1.0; }
double square(double ph) { return pulse(ph, 0.5); }
// Starts at its lowest point: phase 0 gives -1, 0.25 gives 0 and 0.5 gives 1. The callers' fade-in
// hides that offset at the start.
double tri(double ph) { return 4 * std::fabs(ph - std::floor(ph + 0.5)) - 1; }

bool write_wav(const std::string& path, const buffer& b) {
    // fopen creates no folders, so the target directory must exist already.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint32_t n = uint32_t(b.size());
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };  // little-endian host
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8 leading bytes: 36 bytes of remaining header plus two per
    // sample.
    u32(36 + n * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // PCM format 1, one channel, sample rate, bytes per second, bytes per frame, bits per sample.
    // The comma operator guarantees left-to-right evaluation, which fixes the field order in the
    // file.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    std::fwrite("data", 1, 4, f);
    u32(n * 2);
    std::vector<int16_t> pcm(n);
    // Clamping comes before the conversion, because a value outside the int16_t range would not
    // survive the cast. A peak of 0.85 becomes 27200.
    for (uint32_t i = 0; i < n; ++i) pcm[i] = int16_t(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32000));
    std::fwrite(pcm.data(), 2, n, f);
    return std::fclose(f) == 0;
}

void normalise(buffer& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    // A silent or empty buffer is left alone, which avoids dividing by zero.
    if (m > 0)
        for (float& v : b) v *= peak / m;
}

// A tone with a pitch sweep from f0 to f1 and an exponential decay.
void tone(buffer& b, double t0, double len, double f0, double f1, double amp, double decay,
          double (*wave)(double) = nullptr, double vibrato = 0) {
    int s0 = int(t0 * rate), n = int(len * rate);
    // Only ever grows the buffer, and new samples are zero, so layers can be added in any order
    // and overlap freely.
    if (b.size() < size_t(s0 + n)) b.resize(s0 + n);
    double ph = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / rate, u = double(i) / n;
        // The sweep is even in pitch rather than in hertz: 300 to 1200 passes 600 halfway. Both
        // frequencies must be above zero. Vibrato is a fraction of the frequency, swinging six
        // times a second.
        double f = f0 * std::pow(f1 / f0, u) * (1 + vibrato * std::sin(2 * M_PI * 6 * t));
        // Summing the phase step by step keeps the wave continuous while the frequency moves;
        // computing it from t and the current f would bend the pitch.
        ph += f / rate;
        // The two min terms prevent clicks: a 2.5 ms fade-in and a fade-out over the last 200
        // samples, about 9 ms.
        double env = std::exp(-decay * t) * std::min(1.0, t * 400) * std::min(1.0, (n - i) / 200.0);
        double v = wave ? wave(ph) : std::sin(2 * M_PI * ph);
        b[s0 + i] += float(amp * env * v);
    }
}

// Noise through a one-pole low-pass with its cut-off moving from c0 to c1 (0..1).
void hiss(buffer& b, double t0, double len, double c0, double c1, double amp, double decay, uint32_t seed) {
    int s0 = int(t0 * rate), n = int(len * rate);
    if (b.size() < size_t(s0 + n)) b.resize(s0 + n);
    noise_gen g(seed);
    double y = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / rate, u = double(i) / n;
        double c = c0 + (c1 - c0) * u;
        // y follows the noise by the fraction c: 1 passes it unchanged, values near 0 leave a
        // quiet rumble. A rising c therefore brightens the sound and a falling one muffles it.
        y += c * (g.next() - y);
        double env = std::exp(-decay * t) * std::min(1.0, t * 600) * std::min(1.0, (n - i) / 200.0);
        b[s0 + i] += float(amp * env * y);
    }
}

buffer effect(int k) {
    buffer b;
    switch (k) {
        case 0:  // fire
            hiss(b, 0, 0.7, 0.05, 0.4, 1.0, 3, 1);
            tone(b, 0, 0.6, 90, 50, 0.5, 4);
            break;
        case 1:  // arrow_shoot
            hiss(b, 0, 0.25, 0.6, 0.2, 0.8, 12, 2);
            tone(b, 0, 0.12, 900, 300, 0.3, 20, tri);
            break;
        case 2:  // arrow_hit
            tone(b, 0, 0.15, 220, 90, 0.9, 25);
            hiss(b, 0, 0.08, 0.5, 0.1, 0.6, 40, 3);
            break;
        case 3:  // mag_return
            tone(b, 0, 0.5, 300, 1200, 0.6, 3, tri, 0.02);
            tone(b, 0.05, 0.45, 450, 1800, 0.3, 3);
            break;
        case 4:  // bad
            tone(b, 0, 0.14, 180, 170, 0.7, 5, square);
            tone(b, 0.15, 0.22, 130, 120, 0.7, 5, square);
            break;
        case 5:  // select
            tone(b, 0, 0.06, 1200, 1200, 0.6, 30, square);
            break;
        case 6:  // recovery
            // The exponent climbs in steps of four semitones, 0, 4, 8, 12, 16, 20, with i / 3
            // adding the octave. Notes start 0.07 s apart but last 0.35 s, so they overlap.
            for (int i = 0; i < 6; ++i) tone(b, i * 0.07, 0.35, 523.25 * std::pow(2, (i * 4 % 12 + (i / 3) * 12) / 12.0), 523.25 * std::pow(2, (i * 4 % 12 + (i / 3) * 12) / 12.0), 0.3, 6, tri);
            break;
        case 7:  // normal_atack: a blow
            hiss(b, 0, 0.18, 0.7, 0.05, 1.0, 20, 7);
            tone(b, 0, 0.2, 160, 60, 0.9, 18);
            break;
        case 8:  // furu: a swing
            hiss(b, 0, 0.3, 0.05, 0.5, 0.8, 4, 8);
            break;
        case 9:  // through: something flies past
            hiss(b, 0, 0.4, 0.4, 0.05, 0.7, 4, 9);
            tone(b, 0, 0.4, 700, 350, 0.15, 4);
            break;
        case 10:  // thunder
            hiss(b, 0, 1.2, 0.9, 0.05, 1.0, 3, 10);
            tone(b, 0, 1.0, 60, 35, 0.6, 3);
            break;
        case 11:  // drink: gulps
            for (int i = 0; i < 3; ++i) tone(b, i * 0.16, 0.12, 300, 700, 0.6, 15);
            break;
        case 12:  // coin
            tone(b, 0, 0.08, 987.8, 987.8, 0.5, 10, square);
            tone(b, 0.08, 0.35, 1318.5, 1318.5, 0.5, 8, square);
            break;
        case 13:  // equip_arrow: click-clack
            hiss(b, 0, 0.04, 0.9, 0.9, 0.8, 60, 13);
            hiss(b, 0.09, 0.05, 0.6, 0.6, 0.8, 60, 14);
            tone(b, 0.09, 0.06, 1500, 1400, 0.3, 40);
            break;
        case 14:  // explosion
            hiss(b, 0, 1.3, 0.5, 0.02, 1.0, 2.5, 15);
            tone(b, 0, 0.9, 80, 30, 0.8, 3.5);
            break;
        case 15:  // warp
            tone(b, 0, 0.8, 200, 1600, 0.6, 1.5, tri, 0.08);
            tone(b, 0, 0.8, 300, 2400, 0.3, 1.5, nullptr, 0.1);
            break;
        case 16:  // colly: a bump against something
            tone(b, 0, 0.12, 120, 80, 0.9, 25, tri);
            hiss(b, 0, 0.05, 0.3, 0.1, 0.4, 50, 16);
            break;
        case 17:  // flappy: wings
            for (int i = 0; i < 5; ++i) hiss(b, i * 0.07, 0.06, 0.2, 0.05, 0.8, 30, uint32_t(17 + i));
            break;
        case 18:  // get
            tone(b, 0, 0.07, 784, 784, 0.5, 12, square);
            tone(b, 0.07, 0.2, 1175, 1175, 0.5, 10, square);
            break;
        case 19:  // eat: munching
            for (int i = 0; i < 3; ++i) hiss(b, i * 0.13, 0.09, 0.3, 0.15, 0.9, 25, uint32_t(19 + i));
            break;
        case 20:  // break: shatter
            hiss(b, 0, 0.5, 0.95, 0.6, 1.0, 8, 20);
            for (int i = 0; i < 5; ++i) tone(b, i * 0.03, 0.2, 2000 + i * 430, 1800 + i * 300, 0.15, 20);
            break;
        case 21:  // division: splitting
            tone(b, 0, 0.35, 600, 200, 0.5, 5, tri, 0.15);
            tone(b, 0.05, 0.35, 620, 900, 0.4, 5, tri, 0.15);
            break;
        case 22:  // composition: a chord swelling
            for (double f : {392.0, 493.9, 587.3, 784.0}) tone(b, 0, 0.9, f, f, 0.25, 2, tri, 0.01);
            break;
        case 23:  // curse
            // The two saws stay 6 percent apart, so they beat roughly, 18 times a second at the
            // start and 9 at the end.
            tone(b, 0, 0.8, 300, 150, 0.5, 2, saw, 0.03);
            tone(b, 0, 0.8, 318, 159, 0.5, 2, saw, 0.03);
            break;
        case 24:  // fusyoku: rot
            for (int i = 0; i < 6; ++i) tone(b, i * 0.08, 0.12, 140 - i * 8, 90 - i * 5, 0.5, 12, tri);
            hiss(b, 0, 0.5, 0.1, 0.03, 0.4, 4, 24);
            break;
        case 25:  // jobchange: fanfare
            {
                const double n[5] = {523.25, 659.25, 783.99, 1046.5, 1046.5};
                for (int i = 0; i < 5; ++i) tone(b, i * 0.12, i == 4 ? 0.7 : 0.2, n[i], n[i], 0.35, i == 4 ? 3 : 8, square);
            }
            break;
        default:  // pui: soft pop for paging
            tone(b, 0, 0.08, 600, 900, 0.6, 30);
            break;
    }
    // The amplitudes above matter only relative to each other, since the peak is set here.
    normalise(b, 0.85f);
    return b;
}

// ---- music -----------------------------------------------------------------

struct piece {
    const char* name;
    int root;      // MIDI note of the key
    int scale;     // 0 major, 1 minor, 2 dorian, 3 harmonic minor, 4 pentatonic
    // Quarter notes per minute; music works in eighths, two to the beat.
    double bpm;
    int lead;      // 0 square, 1 triangle, 2 saw, 3 sine
    int drums;     // 0 none, 1 light, 2 driving
    int bars;
};

// The row index also picks the chord progression and seeds the melody, so moving a row changes its
// tune.
const piece pieces[14] = {
    {"g01", 45, 3, 150, 2, 2, 8},              // monster house: tense
    {"s01", 50, 2, 108, 1, 1, 8},              // floors
    {"k01", 48, 1, 96, 3, 1, 8},
    {"s02", 53, 0, 120, 0, 1, 8},
    {"z01chii", 55, 4, 132, 0, 2, 8},
    {"g02kiminosorahe", 52, 0, 88, 1, 0, 8},   // a calm, open piece
    {"032", 47, 1, 112, 1, 1, 8},
    {"lie", 51, 3, 76, 3, 0, 8},
    {"nofuture", 44, 1, 140, 2, 2, 8},
    {"town_u", 57, 0, 124, 0, 1, 8},           // dungeon cleared: bright
    {"boogie3", 49, 4, 160, 2, 2, 8},          // bosses
    {"fight", 46, 3, 168, 0, 2, 8},
    {"sbook", 54, 2, 100, 1, 1, 8},
    {"8899999999", 43, 1, 132, 2, 2, 8},
};

// Each row needs seven entries because degree_note counts seven degrees to the octave. The
// five-note scale fills its last two places with notes from the next octave.
const int scales[5][7] = {
    {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 9, 10}, {0, 2, 3, 5, 7, 8, 11}, {0, 2, 4, 7, 9, 12, 14},
};

double midi_hz(double n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

int degree_note(const piece& p, int deg) {
    // Rounds down for negative degrees too, so d stays within 0..6: -1 gives octave -1 and d 6.
    // With root 45 and scale 3, degree 9 gives octave 1 and d 2, so 45 + 3 + 12 = 60.
    int oct = deg >= 0 ? deg / 7 : -((-deg + 6) / 7);
    int d = deg - oct * 7;
    return p.root + scales[p.scale][d] + 12 * oct;
}

void note(buffer& b, double t0, double len, double hz, double amp, int wave, double decay) {
    int s0 = int(t0 * rate), n = int(len * rate);
    // Unlike tone, this never grows the buffer. Trimming n before the loop means a shortened note
    // still fades out, and a start past the end gives a negative n and no samples.
    if (s0 + n > int(b.size())) n = int(b.size()) - s0;
    double ph = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / rate;
        ph += hz / rate;
        // Pulse and saw are halved because they sound louder than triangle and sine at the same
        // amplitude.
        double v = wave == 0 ? pulse(ph, 0.3) * 0.5 : wave == 1 ? tri(ph) : wave == 2 ? saw(ph) * 0.5 : std::sin(2 * M_PI * ph);
        double env = std::min(1.0, t * 300) * std::exp(-decay * t) * std::min(1.0, (n - i) / 300.0);
        b[s0 + i] += float(amp * env * v);
    }
}

void drum(buffer& b, double t0, int kind, uint32_t seed) {
    int s0 = int(t0 * rate);
    noise_gen g(seed);
    int n = kind == 0 ? rate / 5 : kind == 1 ? rate / 6 : rate / 20;
    double ph = 0;
    for (int i = 0; i < n && s0 + i < int(b.size()); ++i) {
        double t = double(i) / rate, v;
        if (kind == 0) {  // kick
            // The pitch drops from 170 Hz towards 50 Hz, which gives the kick its thump.
            ph += (50 + 120 * std::exp(-t * 40)) / rate;
            v = std::sin(2 * M_PI * ph) * std::exp(-t * 18) * 0.9;
        } else if (kind == 1) {  // snare
            v = (g.next() * 0.6 + std::sin(2 * M_PI * 190 * t) * 0.3) * std::exp(-t * 25);
        } else {  // hat
            v = g.next() * 0.25 * std::exp(-t * 90);
        }
        b[s0 + i] += float(v * 0.7);
    }
}

buffer music(int m) {
    const piece& p = pieces[m];
    double beat = 60.0 / p.bpm, step = beat / 2;  // eighth notes
    int steps = p.bars * 8;
    double total = steps * step;
    // loop length between 10 and 30 seconds: repeat the pattern when short
    int reps = std::max(1, int(std::ceil(12.0 / total)));
    buffer b(size_t(total * reps * rate) + 1, 0.0f);
    noise_gen g(uint32_t(m * 977 + 13));
    // chord roots per bar, a common progression chosen by the piece number
    static const int progs[4][8] = {{0, 5, 3, 4, 0, 5, 3, 4}, {0, 3, 4, 0, 5, 3, 1, 4}, {0, 6, 5, 4, 0, 6, 5, 6}, {0, 0, 3, 3, 4, 4, 0, 4}};
    const int* prog = progs[m % 4];
    // melody: a random walk over the scale, fixed per piece, with rests
    std::vector<int> mel(steps);
    int deg = 7;
    for (int s = 0; s < steps; ++s) {
        float r = g.next();
        // Each bar opens on the chord root, or two scale steps above it, an octave up. Other steps
        // move by one degree beyond 0.55 and by two between 0.35 and 0.55, so the larger threshold
        // has to be tested first.
        if (s % 8 == 0) deg = 7 + prog[(s / 8) % 8] + (r > 0.3f ? 2 : 0);
        else if (r > 0.55f) deg += 1;
        else if (r < -0.55f) deg -= 1;
        else if (r > 0.35f) deg += 2;
        else if (r < -0.35f) deg -= 2;
        // Keeps the walk in range and above the rest marker. A bar opening on 7 + 6 + 2 = 15
        // becomes 14.
        deg = std::clamp(deg, 3, 14);
        // The random draw stands before the s % 2 test so that every step uses two numbers;
        // swapping the operands would change the rest of the melody.
        mel[s] = (g.next() > 0.75f && s % 2) ? -100 : deg;  // some rests off the beat
    }
    for (int rep = 0; rep < reps; ++rep) {
        double base = rep * total;
        for (int s = 0; s < steps; ++s) {
            double t = base + s * step;
            int bar = s / 8;
            // A scale degree, not a semitone count. The pad's + 2 and + 4 are scale steps as well,
            // so the scale decides the actual intervals.
            int chord = prog[bar % 8];
            // melody (held through following rests)
            if (mel[s] > -100) {
                // Rests fall only on odd steps, so a note is held for two steps at most.
                int len = 1;
                while (s + len < steps && mel[s + len] == -100 && len < 3) ++len;
                note(b, t, step * len * 0.95, midi_hz(degree_note(p, mel[s]) + 12), 0.22, p.lead, 2.0);
            }
            // bass on every quarter, the chord root with an octave jump
            if (s % 2 == 0)
                note(b, t, step * 1.9, midi_hz(degree_note(p, chord) - 12 + ((s / 2) % 2 ? 12 : 0)), 0.3, 1, 3.0);
            // pad: the chord's third and fifth at the start of each bar
            if (s % 8 == 0)
                for (int k : {2, 4}) note(b, t, step * 8, midi_hz(degree_note(p, chord + k)), 0.06, 3, 0.3);
            // drums
            if (p.drums) {
                // Seeds depend on the step alone, so each repetition has identical drums.
                if (s % 4 == 0) drum(b, t, 0, uint32_t(s));
                if (s % 8 == 4) drum(b, t, 1, uint32_t(s + 1));
                if (p.drums == 2 || s % 2 == 0) drum(b, t, 2, uint32_t(s + 2));
                // An extra kick on the last eighth leads into the next bar.
                if (p.drums == 2 && s % 8 == 7) drum(b, t, 0, uint32_t(s + 3));
            }
        }
    }
    normalise(b, 0.8f);
    return b;
}

// The order must match the case numbers in effect; the last name, index 26, is served by its
// default branch. The length is repeated as the loop bound in build_sounds.
const char* effect_files[27] = {"fire",      "arrow_shoot", "arrow_hit", "mag_return",  "bad",         "select",
                                "recovery",  "normal_atack", "furu",     "through",     "thunder",     "drink",
                                "coin",      "equip_arrow", "explosion", "warp",        "colly",       "flappy",
                                "get",       "eat",         "break",     "division",    "composition", "curse",
                                "fusyoku",   "jobchange",   "pui"};

}  // namespace

// Returns true only if every file was written; one failure does not stop the remaining jobs. The
// job list is complete before any thread starts and is only read afterwards, so it needs no lock.
bool build_sounds(const std::string& game_dir, int threads) {
    std::vector<std::function<bool()>> jobs;
    for (int m = 0; m < 14; ++m)
        jobs.push_back([=] { return write_wav(game_dir + "/sound/" + pieces[m].name + ".wav", music(m)); });
    for (int k = 0; k < 27; ++k)
        jobs.push_back([=] { return write_wav(game_dir + "/wav/" + effect_files[k] + ".wav", effect(k)); });
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> pool;
    // At least one worker runs, even when threads is zero or negative.
    for (int t = 0; t < std::max(1, threads); ++t)
        pool.emplace_back([&] {
            // The atomic increment hands each index to exactly one worker; a worker stops when its
            // index is past the end.
            for (size_t i; (i = next++) < jobs.size();)
                if (!jobs[i]()) ok = false;
        });
    // The workers hold references to the locals above, so all must finish before the function
    // returns and ok is read.
    for (std::thread& t : pool) t.join();
    return ok;
}
