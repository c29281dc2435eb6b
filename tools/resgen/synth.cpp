/*
 * Computes sine, cosine and exponential by range reduction and short series, and builds on them
 * the oscillators and filters that shape a sound. Oscillator, Biquad and OnePoleLowPass carry
 * state from one sample to the next, so each object serves one stream, fed in sample order. The
 * functions at the end work in place on a whole Signal.
 */
#include "tools/resgen/synth.h"

#include <algorithm>
#include <cmath>

namespace ironwake::resgen {

namespace {

constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kLn2 = 0.69314718055994530942;

}  // namespace

double Sin(double x) {
    // Takes off the nearest whole number of turns: x = 7 gives floor(1.61) = 1 turn and r = 0.717.
    double r = x - std::floor(x / kTwoPi + 0.5) * kTwoPi;  // [-pi, pi]
    // Sin(pi - r) equals Sin(r), so the outer quarters fold inward, where ten series terms are
    // enough.
    if (r > kHalfPi) {
        r = kPi - r;
    } else if (r < -kHalfPi) {
        r = -kPi - r;
    }
    // Taylor series on [-pi/2, pi/2]; the last term is below 1e-12.
    const double r2 = r * r;
    double term = r;
    double sum = r;
    for (int n = 1; n <= 9; ++n) {
        term *= -r2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

double Cos(double x) {
    return Sin(x + kHalfPi);
}

double Exp(double x) {
    if (x < -700.0) {
        return 0.0;
    }
    // Splits x into k * ln2 + r, so the series sees a small r and ldexp supplies 2^k: x = 1 gives
    // k = 1, r = 0.307 and 1.359 * 2.
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;  // |r| <= ln2 / 2
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 14; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

uint64_t Noise::Next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Noise::Uniform() {
    // The top 53 bits fill a double's mantissa exactly; dividing by 2^53 keeps the result below 1.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

double Oscillator::Next(double frequency) {
    const double value = Sin(m_phase);
    // The phase accumulates, so a change of frequency bends the wave without a jump. One
    // subtraction is enough while the frequency stays below the rate.
    m_phase += kTwoPi * frequency / m_rate;
    if (m_phase > kTwoPi) {
        m_phase -= kTwoPi;
    }
    return value;
}

// Replaces the coefficients and leaves the sample history alone, which lets a sweep retune between
// samples. `q` must not be zero.
void Biquad::Tune(double frequency, double q) {
    const double w0 = kTwoPi * frequency / m_rate;
    const double cosw = Cos(w0);
    const double alpha = Sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (m_kind) {
        case Kind::LowPass:
            b0 = (1.0 - cosw) / 2.0;
            b1 = 1.0 - cosw;
            b2 = b0;
            break;
        case Kind::HighPass:
            b0 = (1.0 + cosw) / 2.0;
            b1 = -(1.0 + cosw);
            b2 = b0;
            break;
        case Kind::BandPass:  // 0 dB at the centre
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
    }
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = -2.0 * cosw / a0;
    m_a2 = (1.0 - alpha) / a0;
}

double Biquad::Process(double x) {
    const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    // The older samples move first, or x1 and y1 would be overwritten before they are copied.
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

OnePoleLowPass::OnePoleLowPass(double frequency, double rate)
    : m_a(1.0 - Exp(-kTwoPi * frequency / rate)) {}

void Normalise(Signal& signal, double peak) {
    double largest = 0.0;
    for (double v : signal) {
        largest = std::max(largest, std::fabs(v));
    }
    // A silent or empty signal stays as it is; there is nothing to divide by.
    if (largest > 0.0) {
        for (double& v : signal) {
            v *= peak / largest;
        }
    }
}

namespace {

double Tanh(double x) {
    return 1.0 - 2.0 / (Exp(2.0 * x) + 1.0);
}

}  // namespace

void SoftLimit(Signal& signal, double drive) {
    Normalise(signal, 1.0);
    // Dividing by Tanh(drive) puts the peak back at 1: with a drive of 2, 0.5 becomes 0.76 / 0.96
    // = 0.79. The drive must not be zero.
    const double top = Tanh(drive);
    for (double& v : signal) {
        v = Tanh(drive * v) / top;
    }
}

void FadeEdges(Signal& signal, double rate, double fadeInSeconds, double fadeOutSeconds) {
    const size_t in = static_cast<size_t>(fadeInSeconds * rate);
    const size_t out = static_cast<size_t>(fadeOutSeconds * rate);
    const size_t n = signal.size();
    for (size_t i = 0; i < in && i < n; ++i) {
        signal[i] *= static_cast<double>(i) / static_cast<double>(in);
    }
    for (size_t i = 0; i < out && i < n; ++i) {
        // a raised cosine from 1 down to exactly 0 at the last sample
        const double x = static_cast<double>(i) / static_cast<double>(out - 1);
        signal[n - 1 - i] *= 0.5 - 0.5 * Cos(kPi * x);
    }
}

void MixInto(Signal& target, const Signal& source, size_t offset, double gain) {
    // The target never grows; what would run past its end is dropped.
    for (size_t i = 0; i < source.size() && offset + i < target.size(); ++i) {
        target[offset + i] += gain * source[i];
    }
}

}  // namespace ironwake::resgen
