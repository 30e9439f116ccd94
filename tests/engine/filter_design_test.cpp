// The three EQ designs against an independent evaluation: the magnitude of
// each analog prototype, mapped by the bilinear transform prewarped to the
// design frequency, compared with the magnitude of the stored (float)
// coefficients on the unit circle, both in double precision.
#include "console/timing.h"
#include "engine/dsp/strip_dsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace corvane {
namespace {

using cd = std::complex<double>;
const double pi = std::acos(-1.0);

double digital_db(const Biquad &b, double f, double fs) {
    const cd z1 = std::exp(cd(0.0, -2.0 * pi * f / fs)); // z^-1
    const cd num = double(b.coef[2]) + double(b.coef[3]) * z1 + double(b.coef[4]) * z1 * z1;
    const cd den = 1.0 - double(b.coef[0]) * z1 - double(b.coef[1]) * z1 * z1;
    return 20.0 * std::log10(std::abs(num / den));
}

// The analog frequency (in units of the design frequency) that the
// prewarped bilinear transform maps f to.
cd analog_s(double f, double design_f, double fs) {
    return cd(0.0, std::tan(pi * f / fs) / std::tan(pi * design_f / fs));
}

double low_shelf_db(double g, double f, double design_f, double fs) {
    const cd s = analog_s(f, design_f, fs);
    return 20.0 * std::log10(std::abs((s * s + std::sqrt(g) * s + g) / (s * s + s + 1.0)));
}

double high_shelf_db(double g, double f, double design_f, double fs) {
    const cd s = analog_s(f, design_f, fs);
    return 20.0 * std::log10(std::abs((g * s * s + std::sqrt(g) * s + 1.0) / (s * s + s + 1.0)));
}

// The peaking prototype (s^2 + s A/Q + 1) / (s^2 + s/(A Q) + 1) with the
// bandwidth in octaves turned into Q as the digital band edges require.
double mid_peak_db(double g, double f, double f0, double octaves, double fs) {
    const double w0 = 2.0 * pi * f0 / fs;
    const double inv_q = 2.0 * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
    const double a = std::sqrt(g);
    const cd s = analog_s(f, f0, fs);
    return 20.0 * std::log10(std::abs((s * s + s * (a * inv_q) + 1.0) / (s * s + s * (inv_q / a) + 1.0)));
}

struct DesignFixture : ::testing::Test {
    std::unique_ptr<ChannelStrip> strip = std::make_unique<ChannelStrip>();
    void use_rate(int fs) { process_timing().sample_rate.store(fs); }
    void SetUp() override { use_rate(44100); }
};

const double probe_hz[] = {25.0, 80.0, 300.0, 1000.0, 2500.0, 6000.0, 12000.0, 19000.0};

TEST_F(DesignFixture, ShelvesMatchTheirPrototypes) {
    struct Case {
        double gain;
        int freq;
        int fs;
    } cases[] = {{4.0, 142, 44100},  {0.1, 142, 44100},  {2.0, 400, 48000},
                 {0.5, 5500, 44100}, {8.0, 5500, 96000}, {0.05, 12000, 44100}};
    for (const Case &c : cases) {
        use_rate(c.fs);
        strip->eq_low_gain.current = c.gain;
        strip->eq_high_gain.current = c.gain;
        strip->low_freq.store(c.freq);
        strip->high_freq.store(c.freq < 100 ? 100 : c.freq);
        design_low_shelf(*strip);
        design_high_shelf(*strip);
        for (double f : probe_hz) {
            if (f >= c.fs / 2.0) continue;
            EXPECT_NEAR(digital_db(strip->low_shelf, f, c.fs), low_shelf_db(c.gain, f, c.freq, c.fs), 0.02)
                << "low shelf " << c.gain << " at " << c.freq << " Hz, probe " << f;
            EXPECT_NEAR(digital_db(strip->high_shelf, f, c.fs), high_shelf_db(c.gain, f, c.freq, c.fs), 0.02)
                << "high shelf " << c.gain << " at " << c.freq << " Hz, probe " << f;
        }
        // The ends of each shelf: G at 0 Hz (low) and at Nyquist (high).
        EXPECT_NEAR(digital_db(strip->low_shelf, 1e-3, c.fs), 20.0 * std::log10(c.gain), 0.05);
        EXPECT_NEAR(digital_db(strip->high_shelf, c.fs / 2.0 - 1e-3, c.fs), 20.0 * std::log10(c.gain), 0.05);
    }
}

TEST_F(DesignFixture, MidPeakMatchesItsPrototypeAndPeaksAtTheGain) {
    struct Case {
        double gain;
        double f0;
        int width; // tenths of an octave
        int fs;
    } cases[] = {{4.0, 2400.0, 40, 44100},
                 {0.25, 800.0, 10, 44100},
                 {2.0, 150.0, 80, 48000},
                 {0.5, 9000.0, 5, 44100},
                 {3.0, 12000.0, 20, 96000}};
    for (const Case &c : cases) {
        use_rate(c.fs);
        strip->eq_mid_gain.current = c.gain;
        strip->eq_mid_freq.current = c.f0;
        strip->mid_width.store(c.width);
        design_mid_peak(*strip);
        for (double f : probe_hz) {
            if (f >= c.fs / 2.0) continue;
            EXPECT_NEAR(digital_db(strip->mid_peak, f, c.fs), mid_peak_db(c.gain, f, c.f0, c.width * 0.1, c.fs), 0.02)
                << c.gain << " at " << c.f0 << " Hz width " << c.width << ", probe " << f;
        }
        EXPECT_NEAR(digital_db(strip->mid_peak, c.f0, c.fs), 20.0 * std::log10(c.gain), 0.02);
    }
}

// Stable: both poles of 1 + a1 z^-1 + a2 z^-2 inside the unit circle.
bool stable(const Biquad &b) {
    const double a1 = -b.coef[0], a2 = -b.coef[1];
    return std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}

// Near half the sample rate the bandwidth law (octaves times w0 / sin w0)
// grows without bound; the design is limited to 0.49 fs and stays finite.
// Wide bands there end with poles on the unit circle whose zeros cancel
// them: the section still passes noise at about its gain.
TEST_F(DesignFixture, MidFrequencyAtOrAboveHalfTheRateStaysFinite) {
    for (int fs : {32000, 22050, 16000}) {
        for (double f0 : {fs / 2.0, 16000.0, 20000.0}) {
            use_rate(fs);
            strip->eq_mid_gain.current = 4.0;
            strip->eq_mid_freq.current = f0;
            for (int width : {1, 40, 80}) {
                strip->mid_width.store(width);
                design_mid_peak(*strip);
                for (float c : strip->mid_peak.coef) ASSERT_TRUE(std::isfinite(c)) << fs << " " << f0 << " " << width;
                if (width == 1) {
                    EXPECT_TRUE(stable(strip->mid_peak)) << fs << " " << f0;
                }
                Biquad q = strip->mid_peak;
                std::vector<float> block(512);
                float peak = 0.0f;
                uint32_t state = 1;
                for (int b = 0; b < 200; ++b) {
                    for (float &v : block) {
                        state = state * 1664525u + 1013904223u;
                        v = static_cast<float>(static_cast<int32_t>(state >> 16) - 32768);
                    }
                    run_section(q, block.data(), 256);
                    for (float v : block) peak = std::fabs(v) > peak ? std::fabs(v) : peak;
                }
                EXPECT_LT(peak, 8.0f * 4.0f * 32768.0f) << fs << " " << f0 << " " << width;
            }
        }
    }
}

TEST_F(DesignFixture, SettingsOutsideTheDialogRangesAreLimited) {
    strip->eq_low_gain.current = 2.0;
    strip->eq_mid_gain.current = 0.0; // a ramp that never got a value
    strip->eq_mid_freq.current = 0.0;
    strip->low_freq.store(0);
    strip->mid_width.store(100000);
    design_low_shelf(*strip);
    design_mid_peak(*strip);
    for (float c : strip->low_shelf.coef) EXPECT_TRUE(std::isfinite(c));
    for (float c : strip->mid_peak.coef) EXPECT_TRUE(std::isfinite(c));
    EXPECT_TRUE(stable(strip->low_shelf));
}

} // namespace
} // namespace corvane
