#pragma once

#include <QString>

namespace pelrep {

class Report;

/// The readable text form of a report definition, compiled into a Report (and from there
/// written as .pgd with Report::SaveReport) and dumped back from one.
///
/// One statement a line; '#' starts a comment line. Values are numbers, quoted texts ("..." with
/// \" and \\), colours as #RRGGBB or raw 0x COLORREF, booleans 0/1.
///   report   TopMargin=.. BottomMargin=.. LeftMargin=.. RightMargin=.. Orientation=.. PageHeight=.. PageWidth=..
///   section  "Name" Height=.. Width=.. Expandable=0|1 KeepOnPage=0|1
///   defaults <field keys>            applies to every later field until the next defaults line
///   field    "Name" Type=text|square|picture|line Left=.. Top=.. Width=.. Height=.. Default="..."
///            Font="Arial" FontSize=10 Bold=1 Italic=0 Underline=0 Justification=left|right|center
///            ForeColor=#000000 BackColor=#FFFFFF BackStyle=0 Border=0 LineWidth=1 BorderStyle=0
///            LineAxis=1 WordWrap=0 LimitSize=0 AutoSizeImage=0
/// A field starts with the defaults of Section::AddField (Default = its name).
struct DefinitionTextResult {
    bool ok = true;
    int line = 0;      // the failing line, from 1
    QString message;
};

DefinitionTextResult compileDefinitionText(const QString &text, Report &report);
QString dumpDefinitionText(const Report &report);

} // namespace pelrep
