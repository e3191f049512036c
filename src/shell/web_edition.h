#pragma once
#include <QString>

namespace bedrivo::shell {

// The address of the web edition for the logged-in user: base + "/?bdvuser=" + user +
// "&bdvpasswd=" + password, both values percent-encoded. Empty without a base. The address
// carries a password: it is never logged.
QString WebEditionAddress(const QString& base, const QString& user, const QString& password);

}  // namespace bedrivo::shell
