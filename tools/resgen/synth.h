#pragma once
// What the sound recipes are made of: a seeded noise source, oscillators,
// filters and envelopes. The maths uses only IEEE-exact operations (no libm
// transcendentals), so every run and every machine gives the same samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ironwake::resgen {

using Signal = std::vector<double>;

inline constexpr double kPi = 3.14159265358979323846;

double Sin(double x);
double Cos(double x);
double Exp(double x);
// exp(-t / tau): the usual decay envelope.
inline double Decay(double t, double tau) {
    return Exp(-t / tau);
}
// 1 - exp(-t / tau): a soft attack that takes about tau to rise.
inline double Attack(double t, double tau) {
    return 1.0 - Exp(-t / tau);
}

// splitmix64: small, fast, and the same everywhere.
class Noise {
public:
    explicit Noise(uint64_t seed) : m_state(seed) {}
    uint64_t Next();
    double Uniform();  // [0, 1)
    double White() { return 2.0 * Uniform() - 1.0; }

private:
    uint64_t m_state;
};

// A sine oscillator whose frequency may change every sample.
class Oscillator {
public:
    explicit Oscillator(double rate) : m_rate(rate) {}
    double Next(double frequency);
    double Phase() const { return m_phase; }

private:
    double m_rate;
    double m_phase = 0.0;
};

// A second-order section (the well-known audio cookbook forms). The
// coefficients may be reset every sample for sweeps.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, double rate) : m_kind(kind), m_rate(rate) {}
    void Tune(double frequency, double q);
    double Process(double x);

private:
    Kind m_kind;
    double m_rate;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

class OnePoleLowPass {
public:
    OnePoleLowPass(double frequency, double rate);
    double Process(double x) { return m_y += m_a * (x - m_y); }

private:
    double m_a;
    double m_y = 0.0;
};

// Scales the signal so that its largest magnitude is `peak`.
void Normalise(Signal& signal, double peak);
// Normalises to a peak of 1, then bends the loudest parts smoothly (tanh)
// so that quieter parts come up without anything clipping. `drive` above 1
// raises the average level; the peak stays at 1.
void SoftLimit(Signal& signal, double drive);
// Ramps the first and last samples down to silence, to avoid clicks.
void FadeEdges(Signal& signal, double rate, double fadeInSeconds, double fadeOutSeconds);
// Adds `source`, scaled by `gain`, starting at sample `offset`.
void MixInto(Signal& target, const Signal& source, size_t offset, double gain);

}  // namespace ironwake::resgen
