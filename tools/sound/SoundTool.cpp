// Synthesises the sound effects (16-bit PCM WAV) and the music loops (Ogg
// Vorbis) from their recipes:
//
//   kestlund_sound <sounds.json> <output root>
//
// Every recipe names its file below the output root ("assets/sounds/erase.wav")
// and a kind; see assets-src/sound/README.md. The same recipe always gives the
// same samples: all randomness comes from the recipe's seed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>
#include <nlohmann/json.hpp>

#include "common/Image.h"

namespace fs = std::filesystem;
using assettools::Noise;
using nlohmann::json;

namespace {

// Sound is built as a mono buffer of doubles, in which the generators add or shape noise, sines
// and decays without regard for the final level. The build step picks the generator by kind,
// scales the result to the recipe's peak, and lets the file extension choose the WAV or Ogg
// writer. One noise generator is passed by reference through a whole recipe, so the order and
// number of draws is part of the result: an added, dropped or moved draw changes what follows it.
// Time is counted in samples, and a length in seconds is multiplied by the rate and cut to a whole
// number.
constexpr double kPi = std::numbers::pi;
using Samples = std::vector<double>;

// ------------------------------------------------------------------ filters

// A two-pole band-pass (constant peak gain), for shaping noise.
class BandPass {
public:
    BandPass(double rate, double centre, double q) { tune(rate, centre, q); }
    // Sets the coefficients only and leaves the filter's history alone, so the centre can move
    // between two samples without restarting the filter. The centre is held between 20 Hz and 0.45
    // of the rate (9922.5 Hz at 22050), short of half the rate, where the sine behind alpha would
    // fall to zero.
    void tune(double rate, double centre, double q) {
        const double w = 2 * kPi * std::clamp(centre, 20.0, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        m_b0 = alpha / a0;
        m_b2 = -alpha / a0;
        m_a1 = -2 * std::cos(w) / a0;
        m_a2 = (1 - alpha) / a0;
    }
    // There is no term for the previous input, because that coefficient is zero in this filter;
    // m_x1 is kept only to become m_x2 one sample later. The older values must be shifted before
    // the newer ones overwrite them.
    double operator()(double x) {
        const double y = m_b0 * x + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// A one-pole smoother: the output moves by a fixed share of its distance to the input at each
// sample. For a 400 Hz cutoff at 22050 Hz the share is 1 - exp(-0.114), about 0.108.
class LowPass {
public:
    LowPass(double rate, double cutoff) : m_k(1 - std::exp(-2 * kPi * cutoff / rate)) {}
    double operator()(double x) { return m_y += m_k * (x - m_y); }

private:
    double m_k;
    double m_y = 0;
};

double white(Noise& n) { return n.range(-1, 1); }

// Scales the loudest sample to `peak`.
void normalise(Samples& s, double peak) {
    double top = 0;
    for (double v : s) top = std::max(top, std::abs(v));
    // A silent buffer stays as it is, which avoids dividing by zero. Otherwise quiet sounds are
    // raised and loud ones lowered: with a top of 2.0 and a peak of 0.8, the samples are
    // multiplied by 0.4.
    if (top > 0)
        for (double& v : s) v *= peak / top;
}

// Short fades at both ends, so no effect starts or stops with a click.
void fade_ends(Samples& s, int rate) {
    // The fade lasts 1/200 s, 110 samples at 22050 Hz. Capping it at half the buffer keeps the two
    // fades from overlapping, and a buffer of one sample or none gives n = 0, so the loop and its
    // division never run.
    const std::size_t n = std::min(s.size() / 2, static_cast<std::size_t>(rate / 200));
    for (std::size_t i = 0; i < n; ++i) {
        const double g = static_cast<double>(i) / static_cast<double>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// ------------------------------------------------------------------ effects

// Paper handled: a few crackling bursts of bright noise.
Samples rustle(int rate, double length, Noise& rng, double brightness, int bursts) {
    Samples out(static_cast<std::size_t>(length * rate), 0.0);
    for (int b = 0; b < bursts; ++b) {
        // The latest start (0.55 of the length) plus the longest duration (0.45) just reaches the
        // end, so a burst has room to die away instead of being cut off.
        const double start = rng.range(0, length * 0.55);
        const double dur = rng.range(0.05, length * 0.45);
        // Each burst gets its own filter with an empty history, so no ringing carries over from
        // the burst before.
        BandPass band(rate, rng.range(1800, 5200) * brightness, 0.8);
        const auto first = static_cast<std::size_t>(start * rate);
        const auto count = static_cast<std::size_t>(dur * rate);
        const double gain = rng.range(0.5, 1.0);
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(count);
            // The envelope is zero at both ends of the burst. The square root pulls the sine's
            // peak forward to a quarter of the way, and the factor (1 - t) stretches the decay,
            // giving a quick attack and a slow fall.
            const double env = std::sin(kPi * std::sqrt(t)) * (1 - t);
            // Crackle: sparse sharp ticks riding on the hiss.
            const double tick = rng.unit() < 0.004 ? rng.range(-3, 3) : 0.0;
            // The tick is added before the filter, so it rings at the burst's own pitch rather
            // than sounding as a bare one-sample click.
            out[first + i] += gain * env * band(white(rng) + tick);
        }
    }
    return out;
}

// Noise through a band-pass whose centre (Hz) and loudness follow curves of
// the time, given as the share of the length gone (0..1) and in seconds.
template <class Centre, class Loudness>
Samples shaped_noise(int rate, double length, Noise& rng, double q, Centre centre, Loudness loudness) {
    Samples out(static_cast<std::size_t>(length * rate), 0.0);
    BandPass band(rate, centre(0.0), q);
    const std::size_t n = out.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(n);
        // Retuning at every sample makes the sweep smooth; the filter's history lives on in the
        // same object.
        band.tune(rate, centre(u), q);
        out[i] = loudness(u, static_cast<double>(i) / rate) * band(white(rng));
    }
    return out;
}

// Paper sliding into an envelope: a long hiss that sweeps down, ending in a soft tap.
Samples slide(int rate, double length, Noise& rng) {
    // The centre falls from 4200 Hz towards 1600 Hz. Loudness rises over the first twelfth of the
    // length and then fades linearly, with a slow ripple between 0.4 and 1.0 on top.
    Samples out = shaped_noise(
        rate, length, rng, 1.2, [](double u) { return 4200 - 2600 * u; },
        [](double u, double) { return std::min(1.0, u * 12) * (1 - u) * (0.7 + 0.3 * std::sin(u * 40)); });
    // The tap starts at 85% of the buffer, 0.34 s into a 0.4 s sound. Its sine begins at zero, so
    // it enters without a jump, and it has dropped to about 5% after 50 ms.
    const auto tap = static_cast<std::size_t>(static_cast<double>(out.size()) * 0.85);
    for (std::size_t i = tap; i < out.size(); ++i) {
        const double t = static_cast<double>(i - tap) / rate;
        out[i] += 0.6 * std::exp(-t * 60) * std::sin(2 * kPi * 140 * t);
    }
    return out;
}

// A pen stroke across paper: a scratchy band of noise with a wobble.
Samples scratch(int rate, double length, Noise& rng) {
    // The grit has a generator of its own, seeded by one draw from the main one, so the loudness
    // curve can draw at each sample without taking values from the noise being filtered.
    Noise grit(rng.next());
    return shaped_noise(
        rate, length, rng, 2.0, [](double u) { return 2600 + 900 * std::sin(u * kPi * 3); },
        [&grit](double u, double) {
            return std::min(1.0, u * 30) * std::min(1.0, (1 - u) * 8) * (grit.unit() < 0.02 ? 1.0 : 0.6);
        });
}

// A rubber on paper: noise pulsing back and forth.
Samples erase(int rate, double length, Noise& rng) {
    // The pulse follows seconds, not the share of the length, so a longer sound has more strokes,
    // not slower ones. The absolute value of a 6 Hz sine peaks 12 times a second, and the power of
    // 0.7 widens the peaks.
    return shaped_noise(
        rate, length, rng, 0.9, [](double) { return 1500.0; },
        [](double u, double t) {
            return std::pow(std::abs(std::sin(2 * kPi * 6 * t)), 0.7) * std::min(1.0, u * 20) *
                   std::min(1.0, (1 - u) * 10);
        });
}

// A book or drawer: a low thud, with the rustle of pages before (open false)
// or after (open true) it.
Samples thud(int rate, double length, Noise& rng, bool open) {
    Samples out(static_cast<std::size_t>(length * rate), 0.0);
    // The closing thud waits until 0.55 of the length because the pages fill the first half; the
    // opening one comes almost at once, with the pages starting at 0.06 s.
    const double at = open ? 0.02 : length * 0.55;
    const auto first = static_cast<std::size_t>(at * rate);
    LowPass body(rate, 400);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / rate;
        const double env = std::exp(-t * 28);
        // The time in the phase makes the pitch fall at twice the written slope: the frequency
        // heard is 95 - 60t Hz, so 89 Hz after 0.1 s.
        out[i] += env * (0.8 * std::sin(2 * kPi * (95 - 30 * t) * t) + 0.5 * body(white(rng)));
    }
    Samples pages = rustle(rate, length * 0.5, rng, 0.8, 3);
    const std::size_t offset = open ? static_cast<std::size_t>(0.06 * rate) : 0;
    for (std::size_t i = 0; i < pages.size() && offset + i < out.size(); ++i) out[offset + i] += 0.5 * pages[i];
    return out;
}

// ------------------------------------------------------------------ music

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds a note of an instrument into the buffer from sample `first`. Samples
// past the end wrap to the start, so a loop's tails sound across its seam.
void note(Samples& out, int rate, std::size_t first, double seconds, double pitch, double gain,
          const std::string& voice) {
    const double hz = midi_hz(pitch);
    // The release is extra time after the held part, in which the tail decays before the note is
    // cut. For the pad, 1.2 s at a rate of 4 leaves under 1% of its level.
    const double release = voice == "pad" ? 1.2 : voice == "bass" ? 0.25 : 0.5;
    const auto count = static_cast<std::size_t>((seconds + release) * rate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double env;
        double v;
        if (voice == "pad") {
            env = std::min(1.0, t / 0.6) * (t < seconds ? 1.0 : std::exp(-(t - seconds) * 4));
            v = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(2 * kPi * hz * 2.003 * t) +
                0.15 * std::sin(2 * kPi * hz * 3.01 * t);
            v *= 0.8 + 0.2 * std::sin(2 * kPi * 0.3 * t);
        } else if (voice == "bass") {
            env = std::min(1.0, t / 0.01) * std::exp(-t * 2.5) * (t < seconds ? 1.0 : std::exp(-(t - seconds) * 12));
            v = std::sin(2 * kPi * hz * t) + 0.25 * std::sin(2 * kPi * hz * 2 * t);
        } else if (voice == "bell") {
            // The bell ignores the end of the held part and decays from its strike; the duration
            // only decides where it is cut.
            env = std::min(1.0, t / 0.004) * std::exp(-t * 3.2);
            // Phase modulation at 3.5 times the pitch gives the metallic overtones. Its depth
            // decays faster than the note, so the strike is bright and the tail nearly a pure
            // sine.
            v = std::sin(2 * kPi * hz * t + 1.5 * std::sin(2 * kPi * hz * 3.5 * t) * std::exp(-t * 4));
        } else {  // "piano": a plucked tone that fades
            env = std::min(1.0, t / 0.005) * std::exp(-t * 2.2) * (t < seconds ? 1.0 : std::exp(-(t - seconds) * 8));
            v = std::sin(2 * kPi * hz * t) + 0.4 * std::sin(2 * kPi * hz * 2 * t) * std::exp(-t * 3) +
                0.15 * std::sin(2 * kPi * hz * 3 * t) * std::exp(-t * 5);
        }
        out[(first + i) % out.size()] += gain * env * v;
    }
}

// The tables are static, so the returned reference stays valid after the call. They hold the
// semitones above the key note for the seven degrees.
const std::vector<int>& scale_of(const std::string& mode) {
    static const std::vector<int> minor{0, 2, 3, 5, 7, 8, 10};
    static const std::vector<int> major{0, 2, 4, 5, 7, 9, 11};
    static const std::vector<int> dorian{0, 2, 3, 5, 7, 9, 10};
    if (mode == "minor") return minor;
    if (mode == "major") return major;
    if (mode == "dorian") return dorian;
    throw std::runtime_error("no mode \"" + mode + "\"");
}

// The note of a scale degree (0 = the key note; may be negative or above 6).
double degree_note(double key, const std::vector<int>& scale, int degree) {
    const int n = static_cast<int>(scale.size());
    // Integer division rounds towards zero, so negative degrees are shifted first to round down.
    // In minor, degree -1 gives (-1 - 6) / 7 = -1 and index 6, which is key - 12 + 10; degree 9
    // gives octave 1 and index 2, which is key + 15.
    const int octave = (degree >= 0 ? degree : degree - n + 1) / n;
    return key + 12 * octave + scale[static_cast<std::size_t>(degree - octave * n)];
}

// A loop of `bars` bars of four beats: a pad on the chord of each bar, a bass
// on its root, and a melody that walks the scale near the chord's notes.
Samples music(int rate, const json& r, Noise& rng) {
    const double tempo = r.value("tempo", 80.0);
    const double beat = 60.0 / tempo;
    const auto progression = r.at("progression").get<std::vector<int>>();
    const int bars = r.value("bars", static_cast<int>(progression.size()));
    const double key = r.value("key", 57.0);
    const auto& scale = scale_of(r.value("mode", std::string("minor")));
    const std::string lead = r.value("lead", std::string("piano"));
    const double density = r.value("density", 0.6);
    // The buffer has exactly the length of the bars, with no room for tails, because the notes
    // wrap. Four bars at tempo 80 have a beat of 0.75 s and last 12 s, or 264600 samples at 22050
    // Hz.
    Samples out(static_cast<std::size_t>(bars * 4 * beat * rate), 0.0);
    auto at = [&](double beats) { return static_cast<std::size_t>(beats * beat * rate); };
    int last = 4;
    for (int bar = 0; bar < bars; ++bar) {
        const int root = progression[static_cast<std::size_t>(bar) % progression.size()];
        // Degrees 0, 2 and 4 above the root are every other note of the scale, so the chord turns
        // out major, minor or diminished as the mode dictates.
        for (int k : {0, 2, 4}) note(out, rate, at(bar * 4), 4 * beat, degree_note(key, scale, root + k), 0.10, "pad");
        note(out, rate, at(bar * 4), 1.8 * beat, degree_note(key - 12, scale, root), 0.35, "bass");
        // On the third beat, odd bars move the bass to the chord's fifth, while even bars repeat
        // the root.
        note(out, rate, at(bar * 4 + 2), 1.8 * beat, degree_note(key - 12, scale, root + (bar % 2 ? 4 : 0)), 0.28,
             "bass");
        // Eight half-beat slots make up the bar. A slot whose draw exceeds the density stays
        // silent and leaves the last degree as it was, so the walk resumes from the last note
        // played.
        for (int half = 0; half < 8; ++half) {
            if (rng.unit() > density) continue;
            // Step to a nearby degree, leaning towards the chord's tones.
            int next = last + static_cast<int>(std::lround(rng.range(-2.4, 2.4)));
            // Now and then the step is replaced by a chord tone, the root or the third an octave
            // up: degrees 7 and 9 for root 0.
            if (rng.unit() < 0.4) next = root + 7 + (rng.unit() < 0.5 ? 0 : 2);
            // The limit also applies to chord tones, so the walk cannot drift out of range. With
            // key 57 in minor, degrees 2 to 13 are notes 60 to 79.
            next = std::clamp(next, 2, 13);
            last = next;
            note(out, rate, at(bar * 4 + half * 0.5), beat * (rng.unit() < 0.3 ? 1.0 : 0.5),
                 degree_note(key, scale, next), 0.22, lead);
        }
    }
    return out;
}

// A film projector: the shutter's chatter over a motor hum, as a loop.
Samples projector(int rate, double length, Noise& rng) {
    Samples out(static_cast<std::size_t>(length * rate), 0.0);
    LowPass hum(rate, 180);
    BandPass clatter(rate, 2200, 3.0);
    const double frame_rate = 24.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The phase is the share of the current frame gone. The click fills its first 8%, about
        // 3.3 ms, and falls linearly from 1 to 0.
        const double phase = std::fmod(t * frame_rate, 1.0);
        const double click = phase < 0.08 ? (1 - phase / 0.08) : 0.0;
        // The clatter filter is fed at every sample and only its output is gated, so it is already
        // ringing when a click opens. The 48 Hz hum makes two whole cycles per frame and so stays
        // in step with the shutter.
        out[i] = 3.0 * hum(white(rng)) + 0.12 * std::sin(2 * kPi * 48 * t) + 0.5 * click * clatter(white(rng));
    }
    return out;
}

// ------------------------------------------------------------------ output

std::vector<std::int16_t> to_pcm(const Samples& s) {
    std::vector<std::int16_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(s[i], -1.0, 1.0) * 32767));
    return out;
}

// Writes the lowest byte first, as RIFF requires, whatever the byte order of the machine: 44
// becomes 2C 00 00 00.
void put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}

void write_wav(const fs::path& path, const Samples& s, int rate) {
    const auto pcm = to_pcm(s);
    const auto data_bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::string b;
    b += "RIFF";
    // The RIFF size leaves out its own 8-byte header. The 36 covers "WAVE" (4), the format chunk
    // (8 + 16) and the data chunk's header (8); for 8820 samples the fields read 17676 here and
    // 17640 for the data.
    put32(b, 36 + data_bytes);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, static_cast<std::uint32_t>(rate));
    // Bytes per second, followed by bytes per sample frame and bits per sample. With one channel
    // of 16 bits a frame is 2 bytes, so a change to the channels or the sample width must alter
    // all three.
    put32(b, static_cast<std::uint32_t>(rate * 2));
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, data_bytes);
    for (std::int16_t v : pcm) put16(b, static_cast<std::uint16_t>(v));
    assettools::write_text(path, b);
}

// Encodes in memory and writes the file at the end. The libvorbis state is set up in order of
// dependence (info, analysis state, block) and cleared in reverse, since the later objects refer
// to the earlier ones.
void write_ogg(const fs::path& path, const Samples& s, int rate, double quality, int serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, static_cast<float>(quality)) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("the Vorbis encoder refuses " + std::to_string(rate) + " Hz at quality " +
                                 std::to_string(quality));
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "kestlund_sound");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::string bytes;
    ogg_page og;
    ogg_packet op;
    auto write_page = [&] {
        bytes.append(reinterpret_cast<const char*>(og.header), static_cast<std::size_t>(og.header_len));
        bytes.append(reinterpret_cast<const char*>(og.body), static_cast<std::size_t>(og.body_len));
    };
    {
        ogg_packet header, comments, code;
        // A decoder needs these three headers, in this order, before audio. Flushing closes the
        // page even if it is not full, so that the audio packets begin on a new one.
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &code);
        while (ogg_stream_flush(&os, &og) != 0) write_page();
    }
    // Takes out the blocks the encoder has ready, passes their packets through the bitrate stage
    // and collects the pages that have filled up. Samples short of a block stay in the encoder
    // until the next chunk.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) write_page();
            }
        }
    };
    constexpr std::size_t chunk = 4096;
    for (std::size_t at = 0; at < s.size(); at += chunk) {
        const std::size_t n = std::min(chunk, s.size() - at);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) buffer[0][i] = static_cast<float>(std::clamp(s[at + i], -1.0, 1.0));
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // Writing zero samples marks the end of the stream. The encoder then releases what it still
    // holds, so a last drain must follow, and a flush for the final page that is only partly full.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) write_page();

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    assettools::write_text(path, bytes);
}

fs::path output_path(const fs::path& root, const std::string& file) {
    const fs::path relative(file);
    // The test for two dots looks at the text rather than at path components, so a name such as
    // "a..b.wav" is refused as well.
    if (file.empty() || relative.is_absolute() || file.find("..") != std::string::npos)
        throw std::runtime_error("a sound file must lie below the output root, not \"" + file + "\"");
    return root / relative;
}

// Only the file and the kind are required; a missing key elsewhere takes its default, though music
// also insists on a progression. Music takes its duration from bars and tempo and ignores the
// length. The path and extension are checked after synthesis, so a bad name costs the work but
// writes nothing.
void build(const json& r, const fs::path& root, int serial) {
    const std::string file = r.at("file").get<std::string>();
    const std::string kind = r.at("kind").get<std::string>();
    const int rate = r.value("rate", 22050);
    const double length = r.value("length", 0.4);
    Noise rng(r.value("seed", 1));
    Samples s;
    if (kind == "rustle")
        s = rustle(rate, length, rng, r.value("brightness", 1.0), r.value("bursts", 3));
    else if (kind == "slide")
        s = slide(rate, length, rng);
    else if (kind == "scratch")
        s = scratch(rate, length, rng);
    else if (kind == "erase")
        s = erase(rate, length, rng);
    else if (kind == "open" || kind == "close")
        s = thud(rate, length, rng, kind == "open");
    else if (kind == "music")
        s = music(rate, r, rng);
    else if (kind == "projector")
        s = projector(rate, length, rng);
    else
        throw std::runtime_error(file + ": no sound kind \"" + kind + "\"");
    normalise(s, r.value("peak", 0.8));
    const fs::path path = output_path(root, file);
    if (path.extension() == ".wav") {
        // Only WAV files are faded. An Ogg loop keeps its ends at full level, because a fade would
        // leave a dip at the seam on every repeat.
        fade_ends(s, rate);
        write_wav(path, s, rate);
    } else if (path.extension() == ".ogg") {
        write_ogg(path, s, rate, r.value("quality", 0.2), serial);
    } else {
        throw std::runtime_error(file + ": a sound is written as .wav or .ogg");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return assettools::run_tool(argc, argv, 2, false, "kestlund_sound <sounds.json> <output root>", [](char** args) {
        const json list = json::parse(assettools::read_text(args[0]));
        int serial = 1;
        // The serial number counts WAV recipes too, so inserting a recipe changes the bytes of
        // later Ogg files but not their samples. An exception ends the loop: files already written
        // stay, and the remaining recipes are not built.
        for (const auto& r : list.at("sounds")) build(r, args[1], serial++);
    });
}
