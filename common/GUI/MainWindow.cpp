#include "common/GUI/MainWindow.h"

#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"

MainWindow::MainWindow()
    : juce::DocumentWindow("vexaGRAINBOX Editor/Zavorurid", juce::Colours::darkgrey, juce::DocumentWindow::allButtons)
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    const int height = preferences != nullptr ? preferences->m_windowHeight : 420;
    setUsingNativeTitleBar(true);
    setResizable(false, false);
    centreWithSize(kWidth, height);
    setVisible(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::closeButtonPressed()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    if (host != nullptr && host->receiveQuitRequest())
        juce::JUCEApplicationBase::quit();
}
