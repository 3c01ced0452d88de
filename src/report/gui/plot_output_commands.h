#pragma once

class AnalysisCharts;
class CommandHost;
class KestraChart;

// Print Plot, Copy As MetaFile, Copy As BitMap, Plot Options and Plot Preview:
// the plot on screen sent to the printer, the clipboard, the editor or a print
// preview. The welcome page has no plot. Every Print Plot makes the sigma-tau
// and the data chart print proportionally from then on, the spectrum chart
// never.
class PlotOutputCommands {
public:
    PlotOutputCommands(CommandHost& host, AnalysisCharts& charts)
        : host_(host)
        , charts_(charts)
    {
    }

    void printPlot();
    void copyAsMetafile();
    void copyAsBitmap();
    void plotOptions();
    void plotPreview();

private:
    // The plot on the page shown; none on the welcome page.
    KestraChart* currentChart() const;

    CommandHost& host_;
    AnalysisCharts& charts_;
};
