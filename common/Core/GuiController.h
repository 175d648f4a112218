#pragma once

#include <juce_events/juce_events.h>
#include <memory>

class MainWindow;

/** Owner of the application's windows and of the one modal-dialog flag, and
    keeper of the current edit page. */
class GuiController : public juce::MessageListener
{
public:
    GuiController();
    ~GuiController() override;

    bool createMainWindow();
    MainWindow* getMainWindow() const { return m_mainWindow.get(); }

    /** 1 sample, 2 effect, 3 pattern page; 0 and 4 show none. */
    void changeEditPage(int page);
    int getCurrentEditPage() const { return m_currentEditPage; }

    /** Takes the modal flag; false when another modal dialog holds it. */
    bool openModalDialog()
    {
        if (m_modalDialogShowing)
            return false;
        m_modalDialogShowing = true;
        return true;
    }
    void closeModalDialog() { m_modalDialogShowing = false; }
    bool isModalDialogShowing() const { return m_modalDialogShowing; }

    /** Releases a modal flag that was taken with openModalDialog(). */
    class ModalDialogScope
    {
    public:
        explicit ModalDialogScope(GuiController& controller) : m_controller(controller) {}
        ~ModalDialogScope() { m_controller.closeModalDialog(); }
        ModalDialogScope(const ModalDialogScope&) = delete;
        ModalDialogScope& operator=(const ModalDialogScope&) = delete;

    private:
        GuiController& m_controller;
    };

    void handleMessage(const juce::Message& message) override;

private:
    std::unique_ptr<MainWindow> m_mainWindow;
    int m_currentEditPage = 0;
    bool m_modalDialogShowing = false;
};
