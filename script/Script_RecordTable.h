#pragma once

// The one shape of the script module's per-type tables, shared by methods
// and properties: a list of records built at compile time and ended by a
// zero record, a table naming the script type the records belong to, and a
// process-wide registry that registrars fill at static initialisation.
//
// A record has a `name`; its kind describes the rest to CheckTable through
// RecordKind<Record>:
//   unnamed, unbound, unterminated   what CheckTable answers for each fault
//   Bound(record)                    whether the record has its functions
//   Zero(record)                     whether it is the zero record
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace Script
{

template <class Record> struct RecordKind;

// A fixed number of records followed by the zero record.
template <class Record, std::size_t Count> struct RecordList
{
    static constexpr std::size_t count = Count;
    Record records[Count + 1] = {};
};

// A script type's records as the binding sees them: `count` records and the
// zero record behind them.
template <class Record> struct RecordTable
{
    const char* typeName;
    const Record* records;
    std::size_t count;
};

namespace Detail
{

template <class Record, class Part> struct PartSize;

template <class Record> struct PartSize<Record, Record>
{
    static constexpr std::size_t value = 1;
};

template <class Record, std::size_t N> struct PartSize<Record, RecordList<Record, N>>
{
    static constexpr std::size_t value = N;
};

template <class Record, std::size_t Count>
constexpr void Append(RecordList<Record, Count>& list, std::size_t& at, const Record& record)
{
    list.records[at++] = record;
}

template <class Record, std::size_t Count, std::size_t N>
constexpr void Append(RecordList<Record, Count>& list, std::size_t& at, const RecordList<Record, N>& part)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        list.records[at++] = part.records[i];
    }
}

} // namespace Detail

// Records and whole lists, in order, into a list of exactly Count records;
// any other total does not compile.
template <class Record, std::size_t Count, class... Parts>
constexpr RecordList<Record, Count> MakeRecordList(const Parts&... parts)
{
    static_assert((Detail::PartSize<Record, Parts>::value + ... + 0) == Count,
                  "the number of records differs from the table's declared count");
    RecordList<Record, Count> list{};
    std::size_t at = 0;
    (Detail::Append(list, at, parts), ...);
    return list;
}

// The list without the entries of the given names, keeping the order. Every
// name must be in the list once and exactly Count entries must remain;
// otherwise the constant evaluation fails and the table does not compile.
template <std::size_t Count, class Record, std::size_t N>
constexpr RecordList<Record, Count> Without(const RecordList<Record, N>& list,
                                            std::initializer_list<std::string_view> names)
{
    static_assert(Count <= N, "a list cannot grow by removing entries");
    RecordList<Record, Count> result{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < N; ++i)
    {
        bool removed = false;
        for (std::string_view name : names)
        {
            removed = removed || name == list.records[i].name;
        }
        if (!removed)
        {
            if (at == Count)
            {
                throw "more entries remain than the declared count";
            }
            result.records[at++] = list.records[i];
        }
    }
    if (at != Count)
    {
        throw "fewer entries remain than the declared count";
    }
    return result;
}

template <class Record> class TableRegistrar;

// The process-wide list of one record kind's tables, in registration order.
template <class Record> class TableRegistry
{
public:
    using Table = RecordTable<Record>;

    static const std::vector<const Table*>& All() { return Tables(); }

    // The table of a script type name, or null.
    static const Table* Find(std::string_view typeName)
    {
        for (const Table* table : Tables())
        {
            if (typeName == table->typeName)
            {
                return table;
            }
        }
        return nullptr;
    }

private:
    friend class TableRegistrar<Record>;

    // Never destroyed: registrars of any translation unit may run before or
    // after the first use, and nothing releases a table at exit.
    static std::vector<const Table*>& Tables()
    {
        static auto* tables = new std::vector<const Table*>();
        return *tables;
    }
};

// Enters a table into its kind's registry at static initialisation. The
// registry keeps the address of the registrar's own copy of the table, so a
// registrar is never copied.
template <class Record> class TableRegistrar
{
public:
    template <std::size_t Count>
    TableRegistrar(const char* typeName, const RecordList<Record, Count>& list)
        : TableRegistrar(RecordTable<Record>{typeName, list.records, Count})
    {
    }

    explicit TableRegistrar(const RecordTable<Record>& table) : table_(table)
    {
        TableRegistry<Record>::Tables().push_back(&table_);
    }

    TableRegistrar(const TableRegistrar&) = delete;
    TableRegistrar& operator=(const TableRegistrar&) = delete;

    const RecordTable<Record>& GetTable() const { return table_; }

private:
    RecordTable<Record> table_;
};

// Why a table is malformed (no type name, no records, an unnamed or unbound
// record, a record after the last that is not zero), or empty when it is
// sound.
template <class Record> std::string_view CheckTable(const RecordTable<Record>& table)
{
    using Kind = RecordKind<Record>;
    if (table.typeName == nullptr || table.typeName[0] == '\0')
    {
        return "the table has no type name";
    }
    if (table.records == nullptr)
    {
        return "the table has no records";
    }
    for (std::size_t i = 0; i < table.count; ++i)
    {
        const Record& record = table.records[i];
        if (record.name == nullptr || record.name[0] == '\0')
        {
            return Kind::unnamed;
        }
        if (!Kind::Bound(record))
        {
            return Kind::unbound;
        }
    }
    if (!Kind::Zero(table.records[table.count]))
    {
        return Kind::unterminated;
    }
    return {};
}

} // namespace Script
