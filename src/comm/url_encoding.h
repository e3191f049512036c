#pragma once
#include <QString>

namespace bedrivo::comm {

// Makes a typed or stored web address safe to send: every character outside the RFC 3986
// unreserved and reserved sets is percent-encoded from its UTF-8 bytes (a blank becomes
// "%20"), and a "%" that already starts a %XX escape is kept, so encoding twice changes
// nothing.
QString PercentEncodeUrl(const QString& address);

// Encodes one value for a query or a user-info part: everything but the unreserved
// characters is escaped, "%" included.
QString PercentEncodeComponent(const QString& value);

// The address as it may appear in a log line or a message: a password in the user-info
// part and the values of query parameters that look like passwords are replaced by "***".
QString UrlForLog(const QString& address);

}  // namespace bedrivo::comm
