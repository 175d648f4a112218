/*
 * Evaluates the Kaiser window as a ratio of two Bessel series. Attenuation sets alpha, alpha and
 * the series length set the denominator, and values are computed on first request. Setters that
 * alter the shape or length clear the stored values.
 */
#include "library/audioconv/CKaiserWindowCoeffs.h"

#include <algorithm>
#include <cmath>

CKaiserWindowCoeffs::CKaiserWindowCoeffs()
{
    // Alpha must come first, since the denominator is the series evaluated at alpha.
    CalcCoeffAlpha();
    CalcDenomAlpha();
}

void CKaiserWindowCoeffs::SetFilterLength(int length)
{
    m_filterLength = length;
    m_centre = (length - 1) / 2.0;
    // A window of length 1 is the single value 1: its span is taken as 0.
    m_inverseSpan = length > 1 ? 1.0 / (length - 1) : 0.0;
    m_window.clear();
}

double CKaiserWindowCoeffs::GetFilterCoeff(int n)
{
    if (n < 0 || n >= m_filterLength)
        return 0.0;
    // n - centre and (N - 1 - n) - centre are exact and opposite, so both halves give the same value.
    const int k = std::min(n, m_filterLength - 1 - n);
    // Length 5 needs indices 0 to 2, and 5 / 2 + 1 = 3 entries hold them.
    if (m_window.empty())
        m_window.assign(static_cast<std::size_t>(m_filterLength / 2 + 1), 0.0);
    double& value = m_window[static_cast<std::size_t>(k)];
    if (value == 0.0)
        value = ComputeWindow(k);
    return value;
}

double CKaiserWindowCoeffs::ComputeWindow(int n) const
{
    const double u = 2.0 * (n - m_centre) * m_inverseSpan;
    double r = 1.0 - u * u;
    // Rounding can push u slightly past 1 at the edges, and the square root needs a non-negative
    // argument.
    if (r < 0.0)
        r = 0.0;
    return BesselFunction(m_alpha * std::sqrt(r)) * m_inverseDenominator;
}

double CKaiserWindowCoeffs::SetSideLobeAttenuation(double dB)
{
    m_sideLobeAttenuation = dB;
    CalcCoeffAlpha();
    CalcDenomAlpha();
    m_window.clear();
    return m_sideLobeAttenuation;
}

int CKaiserWindowCoeffs::SetBesselFunctionLength(int terms)
{
    m_besselFunctionLength = terms;
    // Numerator and denominator must use the same number of terms, or the centre value would not
    // be 1.
    CalcDenomAlpha();
    m_window.clear();
    return m_besselFunctionLength;
}

double CKaiserWindowCoeffs::BesselFunction(double x) const
{
    double sum = 0.0;
    for (int k = 1; k <= m_besselFunctionLength; ++k)
    {
        double factorial = 1.0;
        for (int i = 2; i <= k; ++i)
            factorial *= i;
        const double term = std::pow(x / 2.0, k) / factorial;
        sum += term * term;
    }
    // The 1.0 is the k = 0 term; for x = 2 the terms 1 and 0.25 follow.
    return sum + 1.0;
}

void CKaiserWindowCoeffs::CalcCoeffAlpha()
{
    const double a = m_sideLobeAttenuation;
    if (a <= 21.0)
        m_alpha = 0.0;
    else if (a >= 50.0)
        m_alpha = 0.1102 * (a - 8.7);
    else
        m_alpha = 0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0);
}

void CKaiserWindowCoeffs::CalcDenomAlpha()
{
    m_inverseDenominator = 1.0 / BesselFunction(m_alpha);
}
