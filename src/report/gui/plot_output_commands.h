#pragma once

#include "report/figures/chart_picture.h"

class AnalysisCharts;
class CommandHost;
class KestraChart;
struct FileFolders;

// Print Plot, Copy As MetaFile, Copy As BitMap, Plot Options, Plot Preview and
// Save Plot As: the plot on screen sent to the printer, the clipboard, the
// editor, a print preview or a picture file. The welcome and results pages
// have no plot. Every Print Plot makes the sigma-tau
// and the data chart print proportionally from then on, the spectrum chart
// never.
class PlotOutputCommands {
public:
    PlotOutputCommands(CommandHost& host, AnalysisCharts& charts, const FileFolders& folders)
        : host_(host)
        , charts_(charts)
        , folders_(folders)
    {
    }

    void printPlot();
    void copyAsMetafile();
    void copyAsBitmap();
    void plotOptions();
    void plotPreview();
    // The plot shown, as it is shown, to a PNG, SVG or PDF file: the file
    // dialog names it, then the Save Plot As dialog sets the picture's size,
    // resolution and title, which the next Save Plot As starts from. A name
    // without one of the three types takes the one of the filter chosen.
    void savePlotAs();

private:
    // The plot on the page shown; none on the welcome page.
    KestraChart* currentChart() const;

    CommandHost& host_;
    AnalysisCharts& charts_;
    const FileFolders& folders_;
    ChartPictureSettings pictureSettings_;
};
