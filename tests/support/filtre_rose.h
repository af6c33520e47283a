// Pink noise for the plug-ins' audio tests: white noise through a sum of first-order
// low-passes, -3 dB an octave from about 10 Hz to 20 kHz at 44.1 kHz.
#pragma once

namespace quarvin_test {

class FiltreRose {
public:
    // One sample of white noise in, one of pink noise out.
    double operator()(double w) {
        b_[0] = 0.99886 * b_[0] + w * 0.0555179;
        b_[1] = 0.99332 * b_[1] + w * 0.0750759;
        b_[2] = 0.96900 * b_[2] + w * 0.1538520;
        b_[3] = 0.86650 * b_[3] + w * 0.3104856;
        b_[4] = 0.55000 * b_[4] + w * 0.5329522;
        b_[5] = -0.7616 * b_[5] - w * 0.0168980;
        const double rose = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + w * 0.5362;
        b_[6] = w * 0.115926;
        return rose;
    }

private:
    double b_[7] = {};
};

}  // namespace quarvin_test
