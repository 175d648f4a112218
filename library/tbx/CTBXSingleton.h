#pragma once

#include <juce_core/juce_core.h>

/** Reference-counted singleton base of every service class.

    A service derives from CTBXSingleton<Service>; CreateInstance() makes the one
    object on its first call and counts every call, DestroyInstance() deletes it
    when the count drops back to zero. Each type has its own lock. There is no
    accessor: users keep what CreateInstance() returned or read sm_pInstance. */
template <class T>
class CTBXSingleton
{
public:
    static T* CreateInstance()
    {
        const juce::ScopedLock lock(sm_mCritical);
        if (sm_iRefCount == 0 && sm_pInstance == nullptr)
            sm_pInstance = new T();
        ++sm_iRefCount;
        return sm_pInstance;
    }

    static void DestroyInstance()
    {
        const juce::ScopedLock lock(sm_mCritical);
        if (sm_iRefCount <= 0)
            return;
        --sm_iRefCount;
        if (sm_iRefCount == 0 && sm_pInstance != nullptr)
        {
            delete sm_pInstance;
            sm_pInstance = nullptr;
        }
    }

    inline static juce::CriticalSection sm_mCritical;
    inline static int sm_iRefCount = 0;
    inline static T* sm_pInstance = nullptr;

protected:
    CTBXSingleton() = default;
    ~CTBXSingleton() = default;
};
