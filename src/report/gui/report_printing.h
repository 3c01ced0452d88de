#pragma once

#include "report/render/prepared_report.h"

#include <QString>

class QPrinter;

// Prints every sheet, one per printer page, each scaled into the printable
// page. Returns the error text, empty on success.
QString printReport(const PreparedReport& report, QPrinter& printer);
