#pragma once

#include <QDialog>
#include <QPoint>
#include <array>
#include <memory>

class OptionsHost;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform
{
class FrameSurface;
class Label;
} // namespace platform

// The options dialog: every control writes one program-wide variable and, for most of them,
// runs the main-window procedure that redraws what it governs, so each change shows at once.
// "OK" saves the values as the defaults, "Cancel" reads the settings file back, the close box
// leaves every change in effect. It also holds the list of option sets.
//
// Built afresh for each opening; opening (Form_Load) runs in the constructor. The caller shows
// it as a modal window and destroys it when it has closed.
class frmOptions : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ColorCount = 13;      // lblName, lblColor
    static constexpr int YesNoCount = 10;      // picOpt, optYes, optNo
    static constexpr int OptionNameCount = 12; // lblOptionName

    // Client area, twips.
    static constexpr int FormWidth = 6705;
    static constexpr int FormHeight = 4905;

    frmOptions(OptionsHost& host, QWidget* parent = nullptr);
    ~frmOptions() override;

    // The dialog's procedures, named as the window names them.
    void UpdateForm();
    void optYes_Click(int Index);
    void optNo_Click(int Index);
    void lblColor_Click(int Index);
    void lblName_Click(int Index);
    void txtLastSeconds_LostFocus();
    void txtMatchDuration_GotFocus();
    void txtMatchDuration_KeyDown(int KeyCode);
    void txtMatchDuration_LostFocus();
    void cmdSave_Click();
    void cmdCancel_Click();

    // Option sets.
    void PopulateListBox();
    void EmptyListBox();
    void lstIniFiles_Click();
    void cmdSaveAs_Click();
    void cmdDelete_Click();

    bool Loading() const { return loading_; }
    double CurrentColor() const { return currentColor_; }
    // Where opening placed the dialog's top left corner, twips on the desktop.
    QPoint positionTwips() const { return positionTwips_; }

    // The controls, for the main window's tests and ours.
    platform::FrameSurface* fraColors() const { return fraColors_; }
    platform::FrameSurface* fraOptions() const { return fraOptions_; }
    platform::FrameSurface* fraSet() const { return fraSet_; }
    platform::Label* lblName(int i) const { return lblName_.at(i).get(); }
    platform::Label* lblColor(int i) const { return lblColor_.at(i).get(); }
    platform::Label* lblOptionName(int i) const { return lblOptionName_.at(i).get(); }
    QWidget* picOpt(int i) const { return picOpt_.at(i); }
    QRadioButton* optYes(int i) const { return optYes_.at(i); }
    QRadioButton* optNo(int i) const { return optNo_.at(i); }
    QLineEdit* txtMatchDuration() const { return txtMatchDuration_; }
    QLineEdit* txtLastSeconds() const { return txtLastSeconds_; }
    platform::Label* Label1() const { return label1_.get(); }
    platform::Label* Label2() const { return label2_.get(); }
    QComboBox* lstIniFiles() const { return lstIniFiles_; }
    QPushButton* cmdSaveAs() const { return cmdSaveAs_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }
    QPushButton* cmdSave() const { return cmdSave_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildColorFrame();
    void buildOptionFrame();
    void buildSetFrame();
    void buildButtons();
    void fitLabels();
    void Form_Load();
    void placeBesideMainWindow();
    void ChooseColor(int Index);
    void setOption(int Index, bool value);
    void applyColor(int Index);
    void applyAllColors();
    // Runs the LostFocus of the text box that still holds the focus, as a click on a button
    // would, and moves the focus to that button.
    void commitPendingEdit(QWidget* takingFocus);
    void showWriteFailure(const QString& title, const QString& text);
    void refuseUnstorableText(QLineEdit* box);

    OptionsHost& host_;
    bool loading_ = false;
    double currentColor_ = 0;
    QPoint positionTwips_;
    // Whether a text box is entered: its GotFocus ran and its LostFocus has not yet.
    bool inMatchDuration_ = false;
    bool inLastSeconds_ = false;

    platform::FrameSurface* fraColors_ = nullptr;
    platform::FrameSurface* fraOptions_ = nullptr;
    platform::FrameSurface* fraSet_ = nullptr;
    std::array<std::unique_ptr<platform::Label>, ColorCount> lblName_;
    std::array<std::unique_ptr<platform::Label>, ColorCount> lblColor_;
    std::array<std::unique_ptr<platform::Label>, OptionNameCount> lblOptionName_;
    std::array<QWidget*, YesNoCount> picOpt_{};
    std::array<QRadioButton*, YesNoCount> optYes_{};
    std::array<QRadioButton*, YesNoCount> optNo_{};
    QLineEdit* txtMatchDuration_ = nullptr;
    QLineEdit* txtLastSeconds_ = nullptr;
    std::unique_ptr<platform::Label> label1_;
    std::unique_ptr<platform::Label> label2_;
    QComboBox* lstIniFiles_ = nullptr;
    QPushButton* cmdSaveAs_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};
