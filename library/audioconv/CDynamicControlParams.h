// The parameter interface of the level chain: gain, pan, DC cut and fades.
#pragma once

class CDynamicControlParams
{
public:
    virtual ~CDynamicControlParams() = default;

    virtual float SetGaindB(float dB) = 0;
    virtual float SetPan(float pan) = 0;
    virtual int SetDcCutMode(int mode) = 0;
    virtual void SetFadeParams(int fadeInType, float fadeInSeconds, int fadeOutType,
                               float fadeOutSeconds) = 0;
    virtual float GetGaindB() = 0;
    virtual float GetPan() = 0;
    virtual int GetDcCutMode() = 0;
    virtual void GetFadeParams(int* fadeInType, float* fadeInSeconds, int* fadeOutType,
                               float* fadeOutSeconds) = 0;
};
