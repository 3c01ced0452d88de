// The commands of the Help menu that open the help window. "What's this?" has
// no handler of its own: it belongs to the context help (context_help.h).

#include "app/main_window.h"
#include "help/gui/help_router.h"

void TForm1::HelpIndex1Click()
{
    HelpRouter1->showContents();
}

void TForm1::dxBarButton1Click()
{
    HelpRouter1->showIndex();
}

// The same view as Search keywords: the index, from which the help window's
// Search tab is one click away.
void TForm1::dxBarButton3Click()
{
    HelpRouter1->showIndex();
}
