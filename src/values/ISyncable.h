#pragma once
// A component that owns synced values; Sync() asks all of them to take their table values.

class ISyncable {
public:
    virtual ~ISyncable() = default;
    virtual void Sync() = 0;
};
