#include "common/named_vector.h"

#include "common/large_memory.h"
#include "common/numerical_fault.h"

#include <new>

std::vector<double> reserveValues(const std::string& name, std::size_t capacity)
{
    try {
        std::vector<double> values;
        values.reserve(capacity);
        adviseHugePages(values.data(), capacity * sizeof(double));
        return values;
    } catch (const std::bad_alloc&) {
        throw NumericalFault("'" + name + "': not enough memory for " + std::to_string(capacity) + " values");
    } catch (const std::length_error&) {
        throw NumericalFault(
            "'" + name + "': " + std::to_string(capacity) + " values exceed the largest possible vector");
    }
}

std::vector<double> allocateValues(const std::string& name, std::size_t size, double value)
{
    std::vector<double> values = reserveValues(name, size);
    values.assign(size, value);
    return values;
}

NamedVector::NamedVector(std::string name, std::size_t size, double value)
    : name_(std::move(name))
    , values_(allocateValues(name_, size, value))
{
}

NamedVector::NamedVector(std::string name, std::vector<double> values)
    : name_(std::move(name))
    , values_(std::move(values))
{
}

void NamedVector::outOfRange(std::size_t i) const
{
    if (values_.empty())
        throw NumericalFault("'" + name_ + "' is empty: element " + std::to_string(i) + " does not exist");
    throw NumericalFault(
        "index " + std::to_string(i) + " out of range 1.." + std::to_string(values_.size()) + " of '" + name_ + "'");
}

double& NamedVector::operator()(std::size_t i)
{
    if (i < 1 || i > values_.size())
        outOfRange(i);
    return values_[i - 1];
}

double NamedVector::operator()(std::size_t i) const
{
    if (i < 1 || i > values_.size())
        outOfRange(i);
    return values_[i - 1];
}

double NamedVector::scalar() const
{
    requireNonEmpty("a value");
    return values_.front();
}

void NamedVector::setScalar(double value)
{
    values_.assign(1, value);
}

void NamedVector::assign(std::size_t size, double value)
{
    values_ = allocateValues(name_, size, value);
}

void NamedVector::requireNonEmpty(const char* what) const
{
    if (values_.empty())
        throw NumericalFault("'" + name_ + "' is empty where " + what + " is needed");
}

void NamedVector::requireSameSize(const NamedVector& other) const
{
    if (values_.size() != other.values_.size())
        throw NumericalFault("sizes disagree: '" + name_ + "' has " + std::to_string(values_.size()) + " elements, '"
            + other.name_ + "' has " + std::to_string(other.values_.size()));
}
