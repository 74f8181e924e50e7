#include "System.h"

namespace vcl {

Exception::Exception(const String &message) : Message(message), utf8(message.toStdString()) {}

} // namespace vcl
