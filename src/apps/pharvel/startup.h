#pragma once
#include <functional>
#include <memory>

class TF_MainForm;
class TF_DataModule;
class TF_Login;

// The back office's start-up in its fixed order: loading window, main window, data module
// (database opened, and created when new), then the main window is shown.
class PharvelStartup {
public:
    PharvelStartup();
    ~PharvelStartup();

    // Runs the steps up to showing the main window. False when the program must end
    // (the user has been told why).
    bool start(bool showLoading = true);

    // Replaces showing the login dialog (tests answer it themselves).
    std::function<void(TF_Login&)> runLogin;

    TF_MainForm* mainForm() const { return m_mainForm.get(); }
    TF_DataModule* dataModule() const { return m_dataModule.get(); }

private:
    std::unique_ptr<TF_DataModule> m_dataModule;
    std::unique_ptr<TF_MainForm> m_mainForm;
};
