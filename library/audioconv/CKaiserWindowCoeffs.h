// Kaiser window of a given length, its shape derived from a requested side-lobe attenuation.
#pragma once

#include <vector>

class CKaiserWindowCoeffs
{
public:
    CKaiserWindowCoeffs();
    virtual ~CKaiserWindowCoeffs() = default;

    virtual void SetFilterLength(int length);
    // Window value w(n); 0 outside 0 ... N - 1. Values are kept once computed: w(n) and w(N - 1 - n) are the
    // same double, so a design of N taps evaluates the series for half of them.
    virtual double GetFilterCoeff(int n);

    double SetSideLobeAttenuation(double dB);
    int SetBesselFunctionLength(int terms);
    double BesselFunction(double x) const;
    void CalcCoeffAlpha();
    void CalcDenomAlpha();

    int GetFilterLength() const { return m_filterLength; }
    double GetAlpha() const { return m_alpha; }
    double GetSideLobeAttenuation() const { return m_sideLobeAttenuation; }

protected:
    int m_filterLength = 48;
    double m_centre = 23.5;
    double m_alpha = 0.0;
    double m_inverseDenominator = 1.0;
    double m_inverseSpan = 1.0 / 47.0;
    double m_sideLobeAttenuation = 80.0;
    int m_besselFunctionLength = 15;

private:
    double ComputeWindow(int n) const;

    // w(0) ... w((N - 1) / 2) as computed so far, 0 where not yet (every window value is above 0).
    std::vector<double> m_window;
};
