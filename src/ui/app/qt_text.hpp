// Engine texts (UTF-8) as Qt texts, converted at the window's edge.
#pragma once

#include <QString>

#include <string_view>

namespace mg::ui {

/// An engine text as a QString.
inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace mg::ui
