#pragma once
// The page model as plain text, one line per item, for comparing a rendered
// document with a reviewed copy (golden files) and for reading it in a diff.
//
// Each page starts with "page <n> <width>x<height>", then one line per item
// in print order: name, kind, rectangle (x y width height, mm to 0.1), font
// family and size, "bold" when bold, and the text in double quotes (line
// breaks written "\n"). Lines give their two end points in place of the
// rectangle; images give their size in pixels, charts also the values of each
// series ("name"[label=value ...]). Numbers always use a point,
// so the dump does not depend on the machine's locale.
#include <QString>

#include "platform/report/pagemodel.h"

namespace uxa::report {

QString dumpPage(const Page& page);
QString dumpDocument(const Document& doc);

}  // namespace uxa::report
