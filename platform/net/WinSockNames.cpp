// The WinSock name calls: hosts (through the look-up threads), services, protocols, the host
// name and dotted addresses. The records returned belong to the calling thread.
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/HostResolver.h"
#include "platform/net/SocketTable.h"

using winsock::Fail;

namespace {

// Look-up records of the calling thread.
struct HostRecord {
  std::string name;
  std::vector<uint32_t> addrs;
  // Each entry points at an element of addrs, so addrs must not grow or be reassigned without list
  // being rebuilt. Fill is the one place that changes either.
  std::vector<char*> list;
  char* aliases[1] = {nullptr};
  hostent h{};
  // Copies both arguments before taking pointers, since h refers to name, aliases and list inside
  // this record. One address gives a list of two entries: the pointer to its four bytes, then the
  // closing null.
  hostent* Fill(const std::string& n, const std::vector<uint32_t>& a) {
    name = n;
    addrs = a;
    list.clear();
    for (auto& x : addrs) list.push_back(reinterpret_cast<char*>(&x));
    list.push_back(nullptr);
    h = hostent{name.data(), aliases, short(AF_INET), 4, list.data()};
    return &h;
  }
};
struct ServRecord {
  std::string name, proto;
  char* aliases[1] = {nullptr};
  servent s{};
};
struct ProtoRecord {
  std::string name;
  char* aliases[1] = {nullptr};
  protoent p{};
};
// gethostbyname, gethostbyaddr and WSALookUpHost share this record, so a call to one overwrites
// what another returned on the same thread.
thread_local HostRecord t_host;
thread_local ServRecord t_serv;
thread_local ProtoRecord t_proto;

}  // namespace

// Tries the name as a dotted address first, then starts a job and waits for whichever comes first:
// the job's end, abort or the timeout.
hostent* WSALookUpHost(const char* name, TWaitable* abort, DWORD timeoutMs) {
  if (!winsock::Started()) return Fail(WSANOTINITIALISED), nullptr;
  if (!name) return Fail(WSAEFAULT), nullptr;
  uint32_t dotted;
  if (posixnet::ParseDotted(name, &dotted)) return t_host.Fill(name, {dotted});
  auto job = winsock::StartLookUp(name);
  // The order fixes the meaning of the wait result: index 0 is the finished job, index 1 is abort.
  // With a null abort the count of 1 keeps the wait from looking at the second entry.
  TWaitable* objects[2] = {&job->done, abort};
  DWORD w = WaitForAny(objects, abort ? 2 : 1, timeoutMs);
  if (w == WAIT_OBJECT_0 + 1) return Fail(WSAEINTR), nullptr;
  if (w != WAIT_OBJECT_0) return Fail(WSATRY_AGAIN), nullptr;
  // The result is read and copied into the thread's record under the job's mutex, so the returned
  // hostent does not depend on the job staying alive.
  std::lock_guard<std::mutex> l(job->m);
  if (job->error != 0) return Fail(job->error), nullptr;
  if (job->addrs.empty()) return Fail(WSANO_DATA), nullptr;
  return t_host.Fill(name, job->addrs);
}

hostent* gethostbyname(const char* name) {
  return WSALookUpHost(name, nullptr);
}

hostent* gethostbyaddr(const char* addr, int len, int type) {
  if (!winsock::Started()) return Fail(WSANOTINITIALISED), nullptr;
  // A len above 4 is accepted and only the first four bytes are used. They are copied out because
  // addr may not be aligned for a uint32_t.
  if (!addr || len < 4) return Fail(WSAEFAULT), nullptr;
  if (type != AF_INET) return Fail(WSAEAFNOSUPPORT), nullptr;
  uint32_t a;
  std::memcpy(&a, addr, 4);
  std::string name;
  int r = posixnet::LookUpAddress(a, &name);
  // The posixnet calls return a negated WinSock error number, so -11004 becomes the error 11004.
  if (r < 0) return Fail(-r), nullptr;
  return t_host.Fill(name, {a});
}

namespace {

// The port is stored as it comes, already in network byte order. The cast to short keeps the bits:
// 40000 is stored as -25536.
servent* FillServ(const std::string& name, const std::string& proto, uint16_t port) {
  t_serv.name = name;
  t_serv.proto = proto;
  t_serv.s = servent{t_serv.name.data(), t_serv.aliases, short(port), t_serv.proto.data()};
  return &t_serv.s;
}

protoent* FillProto(const std::string& name, int number) {
  t_proto.name = name;
  t_proto.p = protoent{t_proto.name.data(), t_proto.aliases, short(number)};
  return &t_proto.p;
}

}  // namespace

servent* getservbyname(const char* name, const char* proto) {
  if (!winsock::Started()) return Fail(WSANOTINITIALISED), nullptr;
  if (!name) return Fail(WSAEFAULT), nullptr;
  // A service name holds a letter: a port number is never found (and reading the services file for
  // it on every connect costs more than the connect).
  if (*name && std::strspn(name, "0123456789") == std::strlen(name)) return Fail(WSANO_DATA), nullptr;
  uint16_t port;
  std::string official, protoName;
  int r = posixnet::LookUpService(name, proto, &port, &official, &protoName);
  if (r < 0) return Fail(-r), nullptr;
  return FillServ(official, protoName, port);
}

// Narrowing to 16 bits undoes the sign of a port taken from a short: -25536 is looked up as 40000.
servent* getservbyport(int port, const char* proto) {
  if (!winsock::Started()) return Fail(WSANOTINITIALISED), nullptr;
  std::string name, protoName;
  int r = posixnet::LookUpServicePort(uint16_t(port), proto, &name, &protoName);
  if (r < 0) return Fail(-r), nullptr;
  return FillServ(name, protoName, uint16_t(port));
}

protoent* getprotobyname(const char* name) {
  if (!winsock::Started()) return Fail(WSANOTINITIALISED), nullptr;
  if (!name) return Fail(WSAEFAULT), nullptr;
  // Protocol numbers do not change while the program runs: each name found is read once.
  static std::mutex m;
  // Keyed by the name asked for, so an alias and its official name get separate entries. Failed
  // look-ups are not kept and are tried again next time.
  static std::map<std::string, std::pair<std::string, int>> found;
  {
    // The lock is dropped during the look-up, so a slow one does not hold up names already found.
    // Two threads may then look up the same name, and emplace keeps the first entry.
    std::lock_guard<std::mutex> l(m);
    auto it = found.find(name);
    if (it != found.end()) return FillProto(it->second.first, it->second.second);
  }
  int number;
  std::string official;
  int r = posixnet::LookUpProtocol(name, &number, &official);
  if (r < 0) return Fail(-r), nullptr;
  std::lock_guard<std::mutex> l(m);
  found.emplace(name, std::make_pair(official, number));
  return FillProto(official, number);
}

protoent* getprotobynumber(int number) {
  if (!winsock::Started()) return Fail(WSANOTINITIALISED), nullptr;
  std::string name;
  int r = posixnet::LookUpProtocolNumber(number, &name);
  if (r < 0) return Fail(-r), nullptr;
  return FillProto(name, number);
}

int gethostname(char* name, int namelen) {
  if (!winsock::Started()) return Fail(WSANOTINITIALISED);
  if (!name || namelen <= 0) return Fail(WSAEFAULT);
  int r = posixnet::HostName(name, size_t(namelen));
  return r < 0 ? Fail(-r) : 0;
}

// Does not check Started and sets no error, so it also works before WSAStartup.
uint32_t inet_addr(const char* cp) {
  uint32_t a;
  return posixnet::ParseAddress(cp, &a) ? a : INADDR_NONE;
}

char* inet_ntoa(in_addr in) {
  thread_local char buf[16];
  posixnet::FormatAddress(in.s_addr, buf, sizeof buf);
  return buf;
}
