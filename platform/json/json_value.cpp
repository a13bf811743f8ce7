#include "platform/json/json_value.h"

#include "platform/currency.h"

namespace tarvo {

std::int64_t TValue::AsCurrency() const {
    return doubleToCurrency(AsDouble());
}

}  // namespace tarvo
