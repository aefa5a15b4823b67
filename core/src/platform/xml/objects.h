// The two creatable classes of the layer, for the class factories.
#pragma once

#include "core/src/platform/xml/msxml.h"

namespace plat::xml::detail {

HRESULT create_document(REFIID riid, void** object);
HRESULT create_sax_reader(REFIID riid, void** object);

}  // namespace plat::xml::detail
