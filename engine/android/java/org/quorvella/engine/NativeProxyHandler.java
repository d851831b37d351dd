package org.quorvella.engine;

import java.lang.ref.PhantomReference;
import java.lang.ref.Reference;
import java.lang.ref.ReferenceQueue;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;
import java.util.Collections;
import java.util.HashSet;
import java.util.Set;

/**
 * The invocation handler behind the engine's interface proxies: every call of an interface method
 * goes to the native handler registered under {@code handle}, on the calling thread. The methods
 * of {@code Object} are answered here, by identity.
 *
 * <p>Once the collector finds a handler unreachable (its proxy is gone), the native side is told
 * on a daemon thread of this class, so native state that Java dropped without ever calling (a
 * runnable posted to nowhere) does not live on. The watch is kept on the handler rather than on
 * the proxy: a native call holds its handler as {@code this}, so a handler cannot be found
 * unreachable while one of its calls is running. A native side released before (by its owner)
 * ignores the notice.
 */
public final class NativeProxyHandler implements InvocationHandler {
  private final long handle;
  private final String interfaceName;

  private static final ReferenceQueue<NativeProxyHandler> unreachable = new ReferenceQueue<>();
  // Keeps the watches themselves reachable until their notice has been given.
  private static final Set<Watch> watches = Collections.synchronizedSet(new HashSet<>());

  private static final class Watch extends PhantomReference<NativeProxyHandler> {
    final long handle;

    Watch(NativeProxyHandler handler) {
      super(handler, unreachable);
      this.handle = handler.handle;
    }
  }

  static {
    Thread releaser = new Thread(NativeProxyHandler::releaseUnreachable, "quorvella-proxy-release");
    releaser.setDaemon(true);
    releaser.start();
  }

  private NativeProxyHandler(long handle, String interfaceName) {
    this.handle = handle;
    this.interfaceName = interfaceName;
  }

  /** A proxy of {@code iface} whose calls reach the native handler {@code handle}. */
  public static Object create(Class<?> iface, long handle) {
    NativeProxyHandler handler = new NativeProxyHandler(handle, iface.getName());
    Object proxy = Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface}, handler);
    watches.add(new Watch(handler));
    return proxy;
  }

  private static void releaseUnreachable() {
    while (true) {
      Reference<? extends NativeProxyHandler> ref;
      try {
        ref = unreachable.remove();
      } catch (InterruptedException e) {
        continue;  // nobody is meant to stop this thread
      }
      Watch watch = (Watch) ref;
      watches.remove(watch);
      releaseNative(watch.handle);
    }
  }

  @Override
  public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
    if (method.getDeclaringClass() == Object.class) {
      switch (method.getName()) {
        case "equals":
          return proxy == args[0];
        case "hashCode":
          return System.identityHashCode(proxy);
        default:
          return "NativeProxy[" + interfaceName + "]@" + Integer.toHexString(System.identityHashCode(proxy));
      }
    }
    Object result = invokeNative(handle, method.getName(), args == null ? new Object[0] : args);
    Class<?> type = method.getReturnType();
    if (result == null && type.isPrimitive() && type != void.class) return zeroOf(type);
    return result;
  }

  private static Object zeroOf(Class<?> type) {
    if (type == boolean.class) return Boolean.FALSE;
    if (type == char.class) return (char) 0;
    if (type == byte.class) return (byte) 0;
    if (type == short.class) return (short) 0;
    if (type == int.class) return 0;
    if (type == long.class) return 0L;
    if (type == float.class) return 0f;
    return 0d;
  }

  // An instance method: the handler stays reachable for as long as the native call runs.
  private native Object invokeNative(long handle, String method, Object[] args);

  private static native void releaseNative(long handle);
}
