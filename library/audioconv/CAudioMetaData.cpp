/*
 * Keeps a fixed set of texts and reads the recording date and time out of two of them on request.
 * Nothing parsed is stored: each getter takes its digits from a fixed position in the current
 * text, so a changed text shows at once. Values are not checked against the calendar or clock.
 */
#include "library/audioconv/CAudioMetaData.h"

#include <cstring>

namespace
{
// Decimal digits from the start of the field, stopping at the first non-digit.
int ParseField(const char* text, std::size_t start, std::size_t width)
{
    int value = 0;
    for (std::size_t i = start; i < start + width; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The text must reach the field's end: "2024-05" gives month 5 but day -1. Zero counts as missing.
int DateField(CMultiString* s, std::size_t start, std::size_t width)
{
    const char* text = s->GetReadPtrChar();
    if (std::strlen(text) < start + width)
        return -1;
    const int value = ParseField(text, start, width);
    return value < 1 ? -1 : value;
}

// Unlike in a date, 0 is valid here, so "00" gives 0 and only a short text or two blanks give -1.
int TimeField(CMultiString* s, std::size_t start)
{
    const char* text = s->GetReadPtrChar();
    if (std::strlen(text) < start + 2)
        return -1;
    if (text[start] == ' ' && text[start + 1] == ' ')
        return -1;
    return ParseField(text, start, 2);
}
} // namespace

CAudioMetaData::CAudioMetaData()
{
    for (auto& s : m_strings)
        s = std::make_unique<CMultiString>(128);
}

// The object keeps ownership of the text; an index out of range gives null.
CMultiString* CAudioMetaData::GetStringPtr(int index)
{
    return index < 0 || index >= kSlots ? nullptr : m_strings[index].get();
}

void CAudioMetaData::ClearAll()
{
    for (auto& s : m_strings)
        s->Clear();
}

void CAudioMetaData::CopyAll(CAudioMetaData* from)
{
    if (from == nullptr || from == this)
        return;
    for (int i = 0; i < kSlots; ++i)
        m_strings[i]->SetString(from->m_strings[i]->GetReadPtrWChar(), -1, true);
}

int CAudioMetaData::GetRecDateYear()
{
    return DateField(m_strings[kDateSlot].get(), 0, 4);
}

int CAudioMetaData::GetRecDateMonth()
{
    return DateField(m_strings[kDateSlot].get(), 5, 2);
}

int CAudioMetaData::GetRecDateDay()
{
    return DateField(m_strings[kDateSlot].get(), 8, 2);
}

int CAudioMetaData::GetRecTimeHour()
{
    return TimeField(m_strings[kTimeSlot].get(), 0);
}

int CAudioMetaData::GetRecTimeMinute()
{
    return TimeField(m_strings[kTimeSlot].get(), 3);
}

int CAudioMetaData::GetRecTimeSecond()
{
    return TimeField(m_strings[kTimeSlot].get(), 6);
}
