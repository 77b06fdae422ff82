#pragma once

// One running digest, computed by the platform's cryptographic library:
// OpenSSL (HashFunctionOpenSsl.cpp), or Windows' own CNG
// (HashFunctionWindows.cpp). Not part of the core's interface.

#include "Algorithm.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace sumvera {

class HashFunction
{
public:
    explicit HashFunction(Algorithm algorithm);
    ~HashFunction();
    HashFunction(const HashFunction &) = delete;
    HashFunction &operator=(const HashFunction &) = delete;

    // Why no digest can be computed (the library missing, the algorithm not
    // offered), as the end of an error message; empty when it can.
    QString problem() const;
    // False when the library fails.
    bool update(const char *data, qint64 size);
    // The digest, or an empty array when the library fails.
    QByteArray final();

    // How error messages name the library.
    static QString libraryName();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace sumvera
