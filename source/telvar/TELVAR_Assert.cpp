/*
 * Defines the shared handler pointer, initially null, and a silent default report.
 */
#include "TELVAR_Assert.h"

namespace telvar_fl {

AssertHandler* AssertHandler::m_pInstance = nullptr;

void AssertHandler::Report(const std::string&) const {}

} // namespace telvar_fl
