#pragma once
// Anything with a price or a list of amounts to show (egg stands, location progress, purchase
// points). OnCurrenciesUpdated is raised whenever the list changes.

#include "platform/core/Event.h"
#include "values/Currency.h"

class ICurrencies {
public:
    virtual ~ICurrencies() = default;
    virtual const CurrencyList& Currencies() const = 0;
    virtual platform::Event<>& OnCurrenciesUpdated() = 0;
};
