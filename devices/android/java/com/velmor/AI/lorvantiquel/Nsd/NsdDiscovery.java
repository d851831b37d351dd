package com.velmor.AI.lorvantiquel.Nsd;

import com.velmor.AI.lorvantiquel.testing.Recorder;
import org.quorvella.engine.QuorvellaPlayer;

/**
 * Network service discovery of the desktop stand-in. It answers at once, as the Android part
 * would later: a start reports "onDiscoveryStarted" and then one "onServiceResolved" per service
 * the tests registered; a stop reports "onDiscoveryStopped". Both can be told to fail instead
 * (Recorder.failOn with "discoverServices" or "stopDiscoverServices"), which reports the
 * corresponding "...Failed" event with the failure text as the error code.
 */
public final class NsdDiscovery {
  /** The scene object that receives the events. */
  public static final String CALLBACK_OBJECT = "NativeNsdAPI";

  private static String activeType = "";

  private NsdDiscovery() {}

  public static void discoverServices(String serviceType) {
    try {
      Recorder.enter(null, "NsdDiscovery.discoverServices", serviceType);
    } catch (IllegalStateException e) {
      QuorvellaPlayer.SendMessage(CALLBACK_OBJECT, "onStartDiscoveryFailed", e.getMessage());
      return;
    }
    synchronized (NsdDiscovery.class) {
      activeType = serviceType;
    }
    QuorvellaPlayer.SendMessage(CALLBACK_OBJECT, "onDiscoveryStarted", serviceType);
    for (String info : Recorder.nsdServices()) QuorvellaPlayer.SendMessage(CALLBACK_OBJECT, "onServiceResolved", info);
  }

  public static void stopDiscoverServices() {
    try {
      Recorder.enter(null, "NsdDiscovery.stopDiscoverServices");
    } catch (IllegalStateException e) {
      QuorvellaPlayer.SendMessage(CALLBACK_OBJECT, "onStopDiscoveryFailed", e.getMessage());
      return;
    }
    String type;
    synchronized (NsdDiscovery.class) {
      type = activeType;
    }
    QuorvellaPlayer.SendMessage(CALLBACK_OBJECT, "onDiscoveryStopped", type);
  }
}
