// Collects up to four dot products over a history ring and computes them together, so that the vector
// units work on independent sums. Each queued output is one dot product, or a blend of two (A - f A + f B).
// The caller flushes before a ring slot that a queued product reads is overwritten.
#pragma once

#include "library/audioconv/CVectorDot.h"

#include <cstdint>

class CDotBatch
{
public:
    CDotBatch(CVectorDot::Kind kind, std::uint32_t length) : m_kind(kind), m_length(length) {}

    bool IsEmpty() const { return m_dots == 0; }
    // Room for an output of one or two dot products.
    bool HasRoom(int dots) const { return m_dots + dots <= 4; }
    void Add(float* dst, const float* x, const float* c)
    {
        if (m_dots == 4)
            Flush();
        m_x[m_dots] = x;
        m_c[m_dots] = c;
        m_outputs[m_count++] = {dst, m_dots, -1, 0.0f};
        ++m_dots;
    }
    void AddBlend(float* dst, const float* x, const float* a, const float* b, float fraction)
    {
        if (m_dots > 2)
            Flush();
        m_x[m_dots] = x;
        m_c[m_dots] = a;
        m_x[m_dots + 1] = x;
        m_c[m_dots + 1] = b;
        m_outputs[m_count++] = {dst, m_dots, m_dots + 1, fraction};
        m_dots += 2;
    }
    void Flush()
    {
        if (m_dots != 0)
            Compute();
    }

private:
    void Compute();

    struct Output
    {
        float* dst;
        int first;
        int second; // -1 for a single product
        float fraction;
    };

    CVectorDot::Kind m_kind;
    std::uint32_t m_length;
    const float* m_x[4] = {};
    const float* m_c[4] = {};
    Output m_outputs[4] = {};
    int m_dots = 0;
    int m_count = 0;
};
