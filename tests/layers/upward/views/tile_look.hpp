// The look.
#pragma once
#include <QColor>
