/*
 * Fills unused lanes with the first product's pointers so that Dot4 has four readable pairs, then
 * writes only the queued outputs and empties the batch.
 */
#include "library/audioconv/CDotBatch.h"

void CDotBatch::Compute()
{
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
