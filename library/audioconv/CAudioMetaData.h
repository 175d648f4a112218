// Eight metadata texts of up to 128 characters; slot 6 is the recording date (YYYY-MM-DD), slot 7 the
// recording time (HH:MM:SS).
#pragma once

#include "library/audioconv/CMultiString.h"

#include <memory>

class CAudioMetaData
{
public:
    static constexpr int kSlots = 8;
    static constexpr int kDateSlot = 6;
    static constexpr int kTimeSlot = 7;

    CAudioMetaData();
    virtual ~CAudioMetaData() = default;

    CMultiString* GetStringPtr(int index);
    void ClearAll();
    void CopyAll(CAudioMetaData* from);

    // -1 when the field is missing or below 1.
    int GetRecDateYear();
    int GetRecDateMonth();
    int GetRecDateDay();
    bool IsRecDateAvailable() { return GetRecDateYear() != -1; }
    // -1 when the field is missing or two blanks.
    int GetRecTimeHour();
    int GetRecTimeMinute();
    int GetRecTimeSecond();

private:
    std::unique_ptr<CMultiString> m_strings[kSlots];
};
