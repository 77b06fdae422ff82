#pragma once

// What the platform's file code and the code common to all platforms share;
// not part of the core's interface.

#include <QString>

namespace sumvera {

// Whether a part of path that shows U+FFFD stands for a name that is not
// UTF-8, so that the text would name another file, or none (always false
// where file names are UTF-16).
bool hasLookalikeName(const QString &path);

[[noreturn]] void refuseNonRegular(const QString &path, bool isFolder);

} // namespace sumvera
