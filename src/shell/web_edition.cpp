/*
 * A blank or whitespace-only base gives an empty address. Otherwise the trimmed base is followed
 * by both query values, each percent-encoded as a URL component.
 */
#include "shell/web_edition.h"

#include "comm/url_encoding.h"

namespace bedrivo::shell {

QString WebEditionAddress(const QString& base, const QString& user, const QString& password) {
  const QString b = base.trimmed();
  if (b.isEmpty()) return QString();
  return b + QStringLiteral("/?bdvuser=") + comm::PercentEncodeComponent(user) + QStringLiteral("&bdvpasswd=") +
         comm::PercentEncodeComponent(password);
}

}  // namespace bedrivo::shell
