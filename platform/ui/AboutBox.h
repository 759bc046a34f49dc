#pragma once

#include <QDialog>

namespace basic {
struct AboutRequest;
}

namespace ui {

/// The About box: the program's name (`lblProgram`, bold), its version (`lblVersion`) and one line
/// about it (`lblText`), with the button `cmdOK`. It has no texts of its own: the caller gives them
/// in the working language. Fixed size; Esc and the close box end it like OK.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(const basic::AboutRequest &request, QWidget *parent = nullptr);
    ~AboutBox() override;
};

} // namespace ui
