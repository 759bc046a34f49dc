/*
 * Defines the category the header declares; QtWarningMsg makes warnings its lowest default level.
 */
#include "platform/basic/Logging.h"

namespace basic {
Q_LOGGING_CATEGORY(lcBasic, "dorvanta.basic", QtWarningMsg)
} // namespace basic
