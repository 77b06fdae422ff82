#pragma once

#include <QString>

// A file size as the window writes it: "512 байт", "1,5 ГБ" (binary
// multiples with the usual Russian unit names).
QString formatSize(qint64 bytes);
