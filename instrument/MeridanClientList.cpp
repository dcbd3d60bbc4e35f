/*
 * Keeps the receivers behind one mutex and calls them in the order they were appended.
 */
#include "instrument/MeridanClientList.h"

#include "instrument/MeridanClient.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace
{

struct ClientList
{
    std::mutex lock;
    std::list<Meridan_client*> clients;
};

// The function-local static is built on first use, so static initialisers elsewhere may already
// append.
ClientList& TheList()
{
    static ClientList list;
    return list;
}

// Built before main: the driver's thread, started later, is stopped before the list is destroyed.
[[maybe_unused]] const bool g_listBuilt = (TheList(), true);

} // namespace

void MeridanClientList::Append(Meridan_client* client)
{
    ClientList& list = TheList();
    std::lock_guard<std::mutex> guard(list.lock);
    list.clients.push_back(client);
}

void MeridanClientList::Remove(Meridan_client* client)
{
    ClientList& list = TheList();
    std::lock_guard<std::mutex> guard(list.lock);
    list.clients.remove(client);
}

void MeridanClientList::DeviceMessageHandler(int32_t code, int32_t extra)
{
    ClientList& list = TheList();
    // The mutex is not recursive: a client must not call Append or Remove from OnDeviceMessage,
    // which would deadlock.
    std::lock_guard<std::mutex> guard(list.lock);
    for (Meridan_client* client : list.clients)
        client->OnDeviceMessage(code, extra);
}
