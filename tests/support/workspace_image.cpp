#include "support/workspace_image.h"

WorkspaceImage image(const AnalysisWorkspace& ws)
{
    WorkspaceImage i;
    i.texts = { ws.file_name, ws.file_date, ws.noise_name };
    i.numbers = { double(ws.column_no), double(ws.loaded_length), double(ws.n_outliers), double(ws.n_points), ws.tau0,
        double(ws.noise_code), double(ws.selected_noise_code), double(ws.n_tau), double(ws.preprocessed),
        double(ws.bars_computed), double(ws.processed), double(ws.fitted) };
    for (const NamedVector* v : { &ws.raw_data, &ws.data, &ws.mu, &ws.data_mu, &ws.data_std, &ws.lf, &ws.lP, &ws.b,
             &ws.f1, &ws.tau, &ws.adev, &ws.mdev, &ws.tdev, &ws.hdev, &ws.siginf, &ws.sigsup, &ws.lbar, &ws.hbar,
             &ws.degl, &ws.bruit, &ws.t_calv, &ws.t_calbar, &ws.pente, &ws.stab, &ws.sig_fit })
        i.vectors.emplace_back(v->values().begin(), v->values().end());
    return i;
}
