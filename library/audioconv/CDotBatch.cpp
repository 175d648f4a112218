#include "library/audioconv/CDotBatch.h"

void CDotBatch::Add(float* dst, const float* x, const float* c)
{
    if (!HasRoom(1))
        Flush();
    m_x[m_dots] = x;
    m_c[m_dots] = c;
    m_outputs[m_count++] = {dst, m_dots, -1, 0.0f};
    ++m_dots;
}

void CDotBatch::AddBlend(float* dst, const float* x, const float* a, const float* b, float fraction)
{
    if (!HasRoom(2))
        Flush();
    m_x[m_dots] = x;
    m_c[m_dots] = a;
    m_x[m_dots + 1] = x;
    m_c[m_dots + 1] = b;
    m_outputs[m_count++] = {dst, m_dots, m_dots + 1, fraction};
    m_dots += 2;
}

void CDotBatch::Flush()
{
    if (m_dots == 0)
        return;
    for (int k = m_dots; k < 4; ++k)
    {
        m_x[k] = m_x[0];
        m_c[k] = m_c[0];
    }
    float r[4];
    CVectorDot::Dot4(m_kind, m_x, m_c, m_length, r);
    for (int k = 0; k < m_count; ++k)
    {
        const Output& o = m_outputs[k];
        if (o.second < 0)
        {
            *o.dst = r[o.first];
        }
        else
        {
            const float a = r[o.first];
            *o.dst = a - o.fraction * a + o.fraction * r[o.second];
        }
    }
    m_dots = 0;
    m_count = 0;
}
