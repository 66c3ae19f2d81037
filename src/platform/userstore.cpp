#include "platform/userstore.h"

namespace UserStore {

std::unique_ptr<QSettings> Open()
{
    return std::make_unique<QSettings>(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
}

} // namespace UserStore
