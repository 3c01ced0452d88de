# chart_gui does not link common_gui; common_gui does not link app.
set(targets chart_gui common_gui app)
set(modules)
set(sources_chart_gui chart/gui/chart.cpp)
set(links_chart_gui )
set(sources_common_gui common/gui/swatch.cpp;common/gui/icon.cpp)
set(links_common_gui )
set(sources_app app/window.cpp)
set(links_app chart_gui;common_gui)
