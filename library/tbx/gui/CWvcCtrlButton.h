#pragma once

#include "library/tbx/gui/CWvcComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A multi-state button drawn from one image strip of frames stacked
    vertically: one frame per state, or two (normal, pressed) with pressed
    frames. It tracks pressing and the pointer inside a clickable area and
    reports to its listener. */
class CWvcCtrlButton : public juce::Component, public CWvcComponent
{
public:
    explicit CWvcCtrlButton(const juce::String& name);

    void SetImage(const juce::Image& image, int numStates, bool hasPressedFrames, bool resizeToFrame,
                  int frameWidth = 0, int frameHeight = 0);
    void SetNumStates(int numStates);
    virtual void SetState(int state, bool notify = false, bool redraw = false);
    void SetMouseArea(int x, int y, int w, int h);
    /** 0: the click is reported on a release inside the area after a press inside it; 1: on the press. */
    void SetClickMode(int mode) { m_clickMode = mode; }

    int GetState() const { return m_state; }
    int GetNumStates() const { return m_numStates; }
    int GetNumFrames() const { return m_numFrames; }
    int GetFrameWidth() const { return m_frameWidth; }
    int GetFrameHeight() const { return m_frameHeight; }
    bool IsPressed() const { return m_pressed; }
    bool IsMouseInArea() const { return m_inside; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void enablementChanged() override { repaint(); }
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    bool Offer(CWvcComponentListener::MouseKind kind, const juce::MouseEvent& e);
    bool InArea(const juce::MouseEvent& e) const;
    void TrackInside(CWvcComponentListener::MouseKind kind, const juce::MouseEvent& e);

    juce::Image m_image;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_numFrames = 0;
    int m_state = 0;
    int m_numStates = 1;
    int m_clickMode = 0;
    int m_areaLeft = 0;
    int m_areaTop = 0;
    int m_areaRight = 0;
    int m_areaBottom = 0;
    bool m_areaSet = false;
    bool m_pressed = false;
    bool m_hasPressedFrames = false;
    bool m_inside = false;
};
