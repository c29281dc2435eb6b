/*
 * Builds sound effects sample by sample, as sums of shaped noise and tones. SoundRecipes pairs a
 * resource number, rate and length with a function; the caller gets the sample count from
 * SampleCount and passes both to that function. Each function layers its parts into one buffer,
 * then normalises and fades it. Randomness comes from a Noise with a fixed seed, local to the
 * function, so one sound can change without altering the others. Within a function the order of
 * draws matters: adding or moving one changes the noise that follows.
 */
#include "tools/resgen/sounds.h"

#include <cmath>
#include <utility>

#include "res/resource_ids.h"

namespace ironwake::resgen {

namespace {

// Short rising sine chirps, the sound of air bubbles in water.
void AddBubbles(Signal& out, double rate, Noise& noise, int count, double from, double to,
                double lowest, double highest, double loudness) {
    for (int b = 0; b < count; ++b) {
        // One draw sets both start and loudness, so early bubbles are also the louder ones. In
        // Splash u = 0.5 gives a start of 0.08 + 1.32 * 0.25 = 0.41 s and a factor of 0.65 on the
        // gain.
        const double u = noise.Uniform();
        const double start = from + (to - from) * u * u;  // more of them early
        const double base = lowest + (highest - lowest) * noise.Uniform();
        const double tau = 0.012 + 0.03 * noise.Uniform();
        const double gain = loudness * (0.4 + 0.6 * noise.Uniform()) * (1.0 - 0.7 * u);
        Oscillator tone(rate);
        const auto first = static_cast<size_t>(start * rate);
        const auto length = static_cast<size_t>(6.0 * tau * rate);
        // The second test cuts a bubble at the end of the buffer. Sinking needs it: a bubble
        // starting at 2.6 s with tau 0.02 lasts 0.12 s, past the sound's 2.711 s.
        for (size_t i = 0; i < length && first + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            out[first + i] +=
                gain * Attack(t, 0.001) * Decay(t, tau) * tone.Next(base * (1.0 + 9.0 * t));
        }
    }
}

// Drop: a ship settles into the water with a plop, a splash and bubbles.
Signal Splash(double rate, size_t n) {
    Signal out(n, 0.0);
    Noise noise(145);
    Oscillator plop(rate);
    Biquad body(Biquad::Kind::BandPass, rate);
    Biquad spray(Biquad::Kind::HighPass, rate);
    spray.Tune(1800.0, 0.7);
    Biquad lap(Biquad::Kind::LowPass, rate);
    lap.Tune(300.0, 0.7);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Retuned for each sample, so the splash darkens towards 900 Hz as the decay term dies
        // away.
        body.Tune(900.0 + 700.0 * Decay(t, 0.15), 0.8);
        double v =
            0.5 * Attack(t, 0.003) * Decay(t, 0.06) * plop.Next(60.0 + 160.0 * Decay(t, 0.12));
        // The three noise layers draw in separate statements, which fixes the order of the draws.
        v += 1.4 * Attack(t, 0.008) * Decay(t, 0.22) * body.Process(noise.White());
        v += 0.3 * Attack(t, 0.03) * Decay(t, 0.35) * spray.Process(noise.White());
        // The lapping swells 1.7 times a second, between 0.2 and 1.0 of its level.
        v += 0.5 * Decay(t, 0.6) * (0.6 + 0.4 * Sin(2.0 * kPi * 1.7 * t)) *
             lap.Process(noise.White());
        out[i] = v;
    }
    // Added before the limiter, so the bubbles are squeezed together with the splash. Normalise
    // follows SoftLimit because limiting changes the peaks it has to scale.
    AddBubbles(out, rate, noise, 30, 0.08, 1.4, 350.0, 1250.0, 0.22);
    SoftLimit(out, 1.6);
    Normalise(out, 0.8);
    FadeEdges(out, rate, 0.001, 0.15);
    return out;
}

// The own gun fires: a sharp crack, a deep blast, a rolling echo.
Signal Gun(double rate, size_t n) {
    Noise noise(146);
    // Kept apart from `out` because the echoes below repeat only the blast, without the crack or
    // the rumble.
    Signal blast(n, 0.0);
    Oscillator thump(rate);
    Biquad boom(Biquad::Kind::LowPass, rate);
    boom.Tune(550.0, 0.7);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 1.6 * Attack(t, 0.004) * Decay(t, 0.25) * boom.Process(noise.White());
        v += 0.9 * Attack(t, 0.002) * Decay(t, 0.22) * thump.Next(38.0 + 60.0 * Decay(t, 0.08));
        blast[i] = v;
    }

    Signal out(n, 0.0);
    Biquad rumbleA(Biquad::Kind::LowPass, rate);
    Biquad rumbleB(Biquad::Kind::LowPass, rate);
    rumbleA.Tune(140.0, 0.7);
    rumbleB.Tune(140.0, 0.7);
    double previous = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double white = noise.White();
        // The difference of neighbouring samples removes low frequencies: a steady input gives 0,
        // while one alternating between 1 and -1 gives swings of 2.
        const double crack = 0.9 * Decay(t, 0.012) * (white - previous);  // high-passed
        previous = white;
        // Two low-pass filters in a row cut more steeply above 140 Hz than one would.
        const double rumble = rumbleB.Process(rumbleA.Process(noise.White()));
        out[i] = crack + blast[i] + 3.0 * Attack(t, 0.08) * Decay(t, 1.1) * rumble;
    }
    // echoes from far shores come back duller
    for (auto [delay, gain] : {std::pair{0.52, 0.35}, {1.3, 0.18}}) {
        Signal echo(n, 0.0);
        // A new filter for each echo, so the second does not start with what the first left
        // behind.
        OnePoleLowPass dull(500.0, rate);
        for (size_t i = 0; i < n; ++i) {
            echo[i] = dull.Process(blast[i]);
        }
        MixInto(out, echo, static_cast<size_t>(delay * rate), gain);
    }
    SoftLimit(out, 2.5);
    Normalise(out, 0.95);
    FadeEdges(out, rate, 0.002, 0.4);
    return out;
}

// A shell falls into the sea: a dull whump, the water column, falling spray.
Signal Miss(double rate, size_t n) {
    Signal out(n, 0.0);
    Noise noise(147);
    Oscillator whump(rate);
    Biquad impact(Biquad::Kind::LowPass, rate);
    impact.Tune(600.0, 0.7);
    Biquad column(Biquad::Kind::BandPass, rate);
    column.Tune(1100.0, 0.6);
    Biquad spray(Biquad::Kind::BandPass, rate);
    spray.Tune(2600.0, 0.8);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Time as a fraction of the spray's peak at 0.28 s. The envelope fall * fall * Exp(2 - 2 *
        // fall) is 0 at the start, exactly 1 at fall = 1 and about 0.54 at fall = 2.
        const double fall = t / 0.28;
        double v =
            0.8 * Attack(t, 0.002) * Decay(t, 0.09) * whump.Next(55.0 + 90.0 * Decay(t, 0.05));
        v += 0.8 * Decay(t, 0.06) * impact.Process(noise.White());
        v += 1.2 * Attack(t, 0.02) * Decay(t, 0.25) * column.Process(noise.White());
        v += 0.7 * fall * fall * Exp(2.0 - 2.0 * fall) * spray.Process(noise.White());
        out[i] = v;
    }
    Normalise(out, 0.85);
    FadeEdges(out, rate, 0.001, 0.12);
    return out;
}

// Short pops of noise: burning debris and cooking-off rounds.
void AddCrackle(Signal& out, double rate, Noise& noise, int count, double from, double to,
                double loudness) {
    for (int c = 0; c < count; ++c) {
        const double u = noise.Uniform();
        const double start = from + (to - from) * u * u;
        const double tau = 0.002 + 0.003 * noise.Uniform();
        // Later pops are weaker, but the added 0.2 keeps the last from vanishing: with `to` at
        // 3.0, a start of 3.0 still leaves a factor of 1 - 3.0 / 3.2 = 0.0625.
        const double gain = loudness * noise.Uniform() * (1.0 - start / (to + 0.2));
        const auto first = static_cast<size_t>(start * rate);
        const auto length = static_cast<size_t>(5.0 * tau * rate);
        for (size_t i = 0; i < length && first + i < out.size(); ++i) {
            // Samples cut off at the end of the buffer draw no noise, so the buffer's length also
            // affects the pops that come after.
            out[first + i] += gain * Decay(static_cast<double>(i) / rate, tau) * noise.White();
        }
    }
}

// A hit: crack and heavy boom, secondary blasts, crackling fire, rumble.
Signal Explosion(double rate, size_t n) {
    Signal out(n, 0.0);
    Noise noise(148);
    Oscillator sub(rate);
    Biquad boom(Biquad::Kind::LowPass, rate);
    boom.Tune(300.0, 0.8);
    Biquad fire(Biquad::Kind::BandPass, rate);
    fire.Tune(450.0, 0.5);
    OnePoleLowPass flicker(6.0, rate);
    Biquad rumbleA(Biquad::Kind::LowPass, rate);
    Biquad rumbleB(Biquad::Kind::LowPass, rate);
    rumbleA.Tune(120.0, 0.7);
    rumbleB.Tune(120.0, 0.7);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.9 * Decay(t, 0.01) * noise.White();
        v += 1.8 * Attack(t, 0.006) * Decay(t, 0.45) * boom.Process(noise.White());
        v += 1.0 * Attack(t, 0.003) * Decay(t, 0.5) * sub.Next(30.0 + 45.0 * Decay(t, 0.15));
        // Noise filtered down to 6 Hz drifts slowly and is weak, hence the factor of 4; it makes
        // the fire's loudness waver around 0.6.
        const double wobble = 0.6 + 4.0 * flicker.Process(noise.White());
        v += 0.9 * Attack(t, 0.3) * Decay(t, 1.8) * wobble * fire.Process(noise.White());
        v += 3.0 * Attack(t, 0.1) * Decay(t, 1.4) * rumbleB.Process(rumbleA.Process(noise.White()));
        out[i] = v;
    }
    for (auto [when, gain] : {std::pair{0.55, 0.6}, {1.25, 0.4}}) {
        // The secondary blasts last 1.2 s whatever n is. The later one ends at 1.25 + 1.2 = 2.45
        // s, well within the recipe's 4.178 s.
        Signal blast(static_cast<size_t>(1.2 * rate), 0.0);
        Biquad low(Biquad::Kind::LowPass, rate);
        low.Tune(450.0, 0.7);
        for (size_t i = 0; i < blast.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            blast[i] = 1.6 * Attack(t, 0.004) * Decay(t, 0.2) * low.Process(noise.White()) +
                       0.4 * Decay(t, 0.008) * noise.White();
        }
        MixInto(out, blast, static_cast<size_t>(when * rate), gain);
    }
    AddCrackle(out, rate, noise, 90, 0.05, 3.0, 0.5);
    SoftLimit(out, 2.5);
    Normalise(out, 0.95);
    FadeEdges(out, rate, 0.002, 0.5);
    return out;
}

// A ship goes down: groaning steel, rushing water, big bubbles.
Signal Sinking(double rate, size_t n) {
    Signal out(n, 0.0);
    Noise noise(152);
    const double length = static_cast<double>(n) / rate;
    Biquad hull(Biquad::Kind::BandPass, rate);
    Biquad rush(Biquad::Kind::LowPass, rate);
    rush.Tune(500.0, 0.7);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = t / length;
        const double pitch = 62.0 - 18.0 * x + 3.0 * Sin(2.0 * kPi * 0.9 * t);
        // The phase is summed step by step because the pitch keeps changing; computing it as pitch
        // times t would bend the frequency away from `pitch`.
        phase += 2.0 * kPi * pitch / rate;
        double saw = 0.0;
        // Eight harmonics approximate a sawtooth. Pitch stays at or below 65 Hz, so the highest is
        // 520 Hz, far under half the 8000 Hz rate, and nothing folds back.
        for (int k = 1; k <= 8; ++k) {
            saw += Sin(k * phase) / k;
        }
        hull.Tune(420.0 - 150.0 * x, 5.0);
        const double creak = 0.7 + 0.3 * Sin(2.0 * kPi * 7.0 * t + 2.0 * Sin(2.0 * kPi * 1.3 * t));
        double v = 2.0 * Attack(t, 0.25) * creak * hull.Process(saw);
        // 4x(1 - x) is 0 at both ends and 1 halfway, so the rush of water swells and dies with the
        // sound's length.
        v += 0.9 * 4.0 * x * (1.0 - x) * rush.Process(noise.White());
        out[i] = v;
    }
    AddBubbles(out, rate, noise, 45, 0.2, 2.6, 150.0, 500.0, 0.6);
    Normalise(out, 0.85);
    FadeEdges(out, rate, 0.005, 0.3);
    return out;
}

// A shell coming in: a falling whistle that grows louder as it nears.
Signal Whistle(double rate, size_t n) {
    Signal out(n, 0.0);
    Noise noise(156);
    const double length = static_cast<double>(n) / rate;
    Oscillator tone(rate);
    Biquad breath(Biquad::Kind::BandPass, rate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = t / length;
        // A slight vibrato, 0.4 percent six times a second. With the decay term at 1 the pitch is
        // about 2200 Hz, still below half of this recipe's 5500 Hz rate.
        const double pitch =
            (700.0 + 1500.0 * Decay(t, 0.7)) * (1.0 + 0.004 * Sin(2.0 * kPi * 6.0 * t));
        // The narrow filter follows the tone, so the hiss whistles at the same pitch.
        breath.Tune(pitch, 12.0);
        const double near = 0.25 + 0.75 * x * std::sqrt(x);
        out[i] = near * (0.8 * tone.Next(pitch) + 1.8 * breath.Process(noise.White()));
    }
    Normalise(out, 0.7);
    FadeEdges(out, rate, 0.03, 0.06);
    return out;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference may be held.
const std::vector<SoundRecipe>& SoundRecipes() {
    static const std::vector<SoundRecipe> recipes = {
        {IDW_DROP, 8000, 1778, Splash},  {IDW_SHOT, 8000, 3932, Gun},
        {IDW_MISS, 8000, 1161, Miss},    {IDW_HIT, 8000, 4178, Explosion},
        {IDW_SUNK, 8000, 2711, Sinking}, {IDW_INCOMING, 5500, 1881, Whistle},
    };
    return recipes;
}

// Adding 500 before dividing by 1000 rounds to the nearest, halves upwards: 5500 * 1881 / 1000 =
// 10345.5 becomes 10346. The product is widened first so that long sounds do not overflow int.
size_t SampleCount(const SoundRecipe& recipe) {
    // whole numbers only, so the count is rounded the same way everywhere
    return static_cast<size_t>((static_cast<long long>(recipe.rate) * recipe.milliseconds + 500) /
                               1000);
}

}  // namespace ironwake::resgen
