#pragma once

#include "common/gui/command_guard.h"
#include "report/render/prepared_report.h"

#include <QDialog>

#include <functional>

class Dialogs;
class QComboBox;
class QScrollArea;
class SheetView;

// "Kestra 5.2 : Report Preview": the sheets of a prepared report one below the
// other, with zoom, load, save (as a report file or an export), print, find
// and exit.
class ReportPreview : public QDialog {
    Q_OBJECT

public:
    // Its open and save dialogs start in `reportFolder`, and move it to the
    // folder of the report they load or save.
    ReportPreview(PreparedReport report, Dialogs& dialogs, QString& reportFolder, QWidget* parent);

    const PreparedReport& report() const { return report_; }
    // Zoom factor: 1 shows a sheet at its size on a 96 dpi screen.
    double zoom() const;
    void setZoom(double factor);
    // The sheets that hold `text`, from 0; the view scrolls to the first.
    QList<int> find(const QString& text);

    void loadReport();
    void saveReport();
    void printReport();

private:
    void showSheets();

    PreparedReport report_;
    Dialogs& dialogs_;
    QString& reportFolder_;
    CommandGuard guard_;
    QComboBox* zoomBox_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    SheetView* view_ = nullptr;
};
