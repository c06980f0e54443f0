#pragma once

#include <memory>
#include <string>

namespace bv::test {

// A server certificate and its private key, both PEM.
struct TlsIdentity {
  std::string cert_pem;
  std::string key_pem;
};

// A certificate authority made in memory for one test run; its keys never touch the disk.
class TestCa {
 public:
  TestCa();
  ~TestCa();
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;

  // The CA certificate, to hand to the client as its only trusted root.
  [[nodiscard]] const std::string& cert_pem() const { return cert_pem_; }
  // A fresh server certificate for 127.0.0.1 and localhost, signed by this CA.
  [[nodiscard]] TlsIdentity issue_loopback() const;

 private:
  struct Keys;
  std::unique_ptr<Keys> keys_;
  std::string cert_pem_;
};

}  // namespace bv::test
